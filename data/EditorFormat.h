#pragma once

#include <QObject>
#include <QString>

namespace data {

// A shared number format that every grid column and editor showing a unit
// price or a quantity follows; it changes with the company's decimal places.
class EditorFormat : public QObject
{
    Q_OBJECT
public:
    EditorFormat(int decimals, int maxDecimals, QObject *parent = nullptr);

    int decimals() const { return m_decimals; }
    const QString &displayFormat() const { return m_display; }
    const QString &editFormat() const { return m_edit; }
    // Applies a decimal count within 0..maxDecimals; anything else leaves the format as it is.
    bool setDecimals(int decimals);

Q_SIGNALS:
    void changed();

private:
    int m_decimals = -1;
    int m_maxDecimals;
    QString m_display, m_edit;
};

} // namespace data
