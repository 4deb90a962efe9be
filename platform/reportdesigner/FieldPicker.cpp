/*
 * Fills a tree with the report's bound datasets and their fields, then a "Değişkenler" node with
 * the program's variables and the engine's own, and stores each leaf's bracketed expression under
 * an item data role. Dataset and variable nodes carry no expression, and that is how the rest of
 * the code tells them from leaves. Double clicks and the "Ekle" button both go through request(),
 * which emits insertRequested only for items that have an expression. reload() clears and rebuilds
 * the whole tree, so it can be called again once datasets have opened.
 */
#include "FieldPicker.h"

#include "Dataset.h"
#include "Report.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

namespace report {

namespace {

// Item data role that holds an item's expression; reading it from a node that never had one gives
// an empty string.
constexpr int ExpressionRole = Qt::UserRole + 1;

} // namespace

FieldPicker::FieldPicker(Report &report, const QStringList &variables, QWidget *parent)
    : QWidget(parent), m_report(report), m_variables(variables)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_tree = new QTreeWidget;
    m_tree->setHeaderHidden(true);
    m_tree->setToolTip(QStringLiteral("Çift tıklayın ya da \"Ekle\"ye basın: alan düzenlenen metne eklenir"));
    layout->addWidget(m_tree);
    m_add = new QPushButton(QStringLiteral("Ekle"));
    m_add->setEnabled(false);
    m_add->setAutoDefault(false);
    layout->addWidget(m_add);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { request(item); });
    // The button is enabled only while the current item has an expression, so it stays disabled on
    // a dataset node or the variables node.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { m_add->setEnabled(!currentExpression().isEmpty()); });
    connect(m_add, &QPushButton::clicked, this, [this] { request(m_tree->currentItem()); });
    reload();
}

void FieldPicker::reload()
{
    m_tree->clear();
    // One top-level node per bound dataset. A name the report cannot resolve to a dataset still
    // gets a node, just with no fields under it.
    for (const QString &name : m_report.boundDatasetNames()) {
        auto *node = new QTreeWidgetItem(m_tree, {name});
        db::Dataset *ds = m_report.dataset(name);
        QStringList fields = ds ? ds->fieldNames() : QStringList();
        if (ds && !ds->isActive()) {
            // The fields are known once the query has run. The dataset is
            // closed again, so that the program opens it afresh with its own
            // parameters; one that cannot open yet (a master not ready)
            // just shows no fields.
            try {
                // Any std::exception is swallowed here, and `fields` keeps whatever fieldNames()
                // gave before the open.
                ds->open();
                fields = ds->fieldNames();
                ds->close();
            } catch (const std::exception &) {
            }
        }
        for (const QString &field : fields) {
            auto *item = new QTreeWidgetItem(node, {field});
            // For example, dataset Fr_Rapor_Ust with field UNVANI gives the expression
            // [Fr_Rapor_Ust."UNVANI"].
            item->setData(0, ExpressionRole, QStringLiteral("[%1.\"%2\"]").arg(name, field));
        }
    }
    auto *vars = new QTreeWidgetItem(m_tree, {QStringLiteral("Değişkenler")});
    QStringList names = m_variables;
    // The engine's own names are appended after the program's list and skipped when already
    // listed, so none appears twice and the program's order comes first.
    for (const char *own : {"Page#", "TotalPages#", "Date", "Time", "Line#"})
        if (!names.contains(QLatin1String(own)))
            names << QLatin1String(own);
    for (const QString &v : names) {
        auto *item = new QTreeWidgetItem(vars, {v});
        item->setData(0, ExpressionRole, QStringLiteral("[%1]").arg(v));
    }
    // With at most three top-level nodes (for example two datasets plus the variables) everything
    // is expanded; with more, only the variables node is opened.
    if (m_tree->topLevelItemCount() <= 3)
        m_tree->expandAll();
    else
        vars->setExpanded(true);
}

QString FieldPicker::currentExpression() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    return item ? item->data(0, ExpressionRole).toString() : QString();
}

void FieldPicker::request(QTreeWidgetItem *item)
{
    // A null item or one without an expression emits nothing.
    const QString e = item ? item->data(0, ExpressionRole).toString() : QString();
    if (!e.isEmpty())
        Q_EMIT insertRequested(e);
}

} // namespace report
