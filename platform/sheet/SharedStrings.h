#pragma once
// The shared string table of an .xls workbook: every distinct text once, cells
// refer to it by index. Written as the SST record with as many CONTINUE records
// as a long list needs, then the EXTSST index into it.

#include <QHash>
#include <QString>
#include <QVector>

namespace sheet {

class BiffStream;

class SharedStrings
{
public:
    // Index of `text` in the table; every call counts as one cell referring to it.
    quint32 add(const QString &text);
    int uniqueCount() const { return int(m_strings.size()); }

    void write(BiffStream &out) const;

private:
    QHash<QString, quint32> m_index;
    QVector<QString> m_strings;
    quint32 m_references = 0;
};

} // namespace sheet
