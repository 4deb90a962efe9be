#pragma once
// The list of what a report's texts can print: the datasets bound to the
// report with their fields, and the variables ("Değişkenler": the ones the
// program answers and the engine's own). A double click or "Ekle" hands the
// chosen name on, bracketed: [Fr_Rapor_Ust."UNVANI"], [Page#].

#include <QWidget>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace report {

class Report;

class FieldPicker : public QWidget
{
    Q_OBJECT
public:
    FieldPicker(Report &report, const QStringList &variables, QWidget *parent = nullptr);

    // Reads the datasets' fields again (a dataset opened since shows its fields).
    void reload();
    QTreeWidget *tree() const { return m_tree; }
    // The bracketed expression of the item chosen; empty for a dataset or the variables node.
    QString currentExpression() const;

Q_SIGNALS:
    void insertRequested(const QString &expression);

private:
    void request(QTreeWidgetItem *item);

    Report &m_report;
    QStringList m_variables;
    QTreeWidget *m_tree;
    QPushButton *m_add;
};

} // namespace report
