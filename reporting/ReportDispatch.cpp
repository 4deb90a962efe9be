#include "ReportDispatch.h"

#include "BusyCursor.h"
#include "DetailedFilter.h"
#include "ReportFilter.h"
#include "TFrm_DataModule_Rapor.h"

#include "Db.h"
#include "MessageBox.h"
#include "TFrm_DataModule.h"
#include "TFrm_DataModule_Firma.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <vector>

namespace reporting {

std::function<void(QWidget *)> openDetailedFilter = openDetailedReportFilter;

void runDetailedQuery(const DetailedQuery &query, QWidget *parent)
{
    ReportPlan plan;
    plan.number = query.reportNumber;
    plan.templateFile = QStringLiteral("Cari_Hareket.fr3");
    plan.ust = {query.accounts.text(), query.accounts.params};
    plan.alt = {query.movements.text(), query.movements.params};
    runPlan(plan, parent);
}

namespace {

TFrm_DataModule *dm()
{
    return Frm_DataModule;
}

db::DataSource *companySource()
{
    return Frm_DataModule_Firma ? Frm_DataModule_Firma->Ds_Firmalar : nullptr;
}

// Whether a list has a row to print, looking past rows a grid filter hides.
bool hasRows(db::Dataset *ds)
{
    if (!ds->isActive())
        return false;
    while (ds->isEmpty() && ds->canFetchMore())
        ds->fetchMore(256);
    return !ds->isEmpty();
}

void warn(const QString &text, const QString &caption, ui::MsgIcon icon, QWidget *parent)
{
    ui::showMessage(text, caption, icon, ui::MsgButtons::Ok, parent);
}

// Closes the datasets a report opened, however the report ends; the slip-line
// dataset gets its own statement and master back for the invoice window.
class OpenedDatasets
{
public:
    ~OpenedDatasets()
    {
        for (auto it = m_opened.rbegin(); it != m_opened.rend(); ++it)
            (*it)->close();
        if (m_slipLines) {
            m_slipLines->close();
            m_slipLines->setSelectSql(m_slipSql);
            m_slipLines->setMasterSource(m_slipMaster);
        }
    }

    void open(db::Dataset *ds, const ReportQuery &query)
    {
        // The sums of a balance list over a large book take a few seconds.
        ui::BusyCursor busy;
        ds->close();
        ds->setSelectSql(query.sql);
        for (auto it = query.params.begin(); it != query.params.end(); ++it)
            ds->setParam(it.key(), it.value());
        ds->prepare();
        m_opened.push_back(ds);
        ds->open();
    }

    // Tbl_Hareket_Detay as the slip lines of each row of `master`.
    void openSlipLines(db::DataSource *master, const QString &sql)
    {
        db::Dataset *lines = dm()->Tbl_Hareket_Detay;
        m_slipLines = lines;
        m_slipSql = lines->selectSql();
        m_slipMaster = lines->masterSource();
        lines->close();
        lines->setMasterSource(master);
        lines->setSelectSql(sql);
        lines->prepare();
        lines->open();
    }

private:
    std::vector<db::Dataset *> m_opened;
    db::Dataset *m_slipLines = nullptr;
    QString m_slipSql;
    db::DataSource *m_slipMaster = nullptr;
};

enum class Output { Preview, Designer };

// Loads the template for its output. A missing template stops a print with a message;
// for designing it is no obstacle: the designer starts on the empty report and saves it
// under the template's name.
bool loadFor(TFrm_DataModule_Rapor *module, const QString &file, Output output, QWidget *parent)
{
    if (output == Output::Designer && !QFileInfo::exists(TFrm_DataModule_Rapor::templatePath(file))) {
        module->frxReport1->loadFromFile(TFrm_DataModule_Rapor::templatePath(file)); // names the file to save
        return true;
    }
    return module->loadTemplate(file, parent);
}

void present(TFrm_DataModule_Rapor *module, Output output, QWidget *parent)
{
    if (output == Output::Preview)
        module->showReport(parent);
    else
        module->designLoadedReport(parent);
}

// The account movement window's routines, print and design alike.
void movementReport(MovementMenu menu, const QString &entry, QWidget *parent)
{
    TFrm_DataModule_Rapor *module = reportModule();
    db::Dataset *movements = dm()->Tbl_Cari_Hareket;
    const Output output = menu == MovementMenu::Print ? Output::Preview : Output::Designer;
    const bool stock = isStockStatementEntry(entry);
    // Every print item checks for movements; of the design items only the one with stock lines does.
    if ((menu == MovementMenu::Print || stock) && !hasRows(movements)) {
        warn(QStringLiteral("Kayıt bulunamadı."), QStringLiteral("Uyarı"), ui::MsgIcon::Information, parent);
        return;
    }
    QString side;
    if (hasRows(movements))
        side = movements->value(QStringLiteral("BORC_ALACAK")).toString().trimmed();
    const QString file = movementTemplate(menu, entry, side);
    if (file.isEmpty()) {
        // A receipt or slip is for a debit or a credit; a movement without effect has neither.
        if (entry == QStringLiteral("Makbuz") || entry == QStringLiteral("Dekont"))
            warn(QStringLiteral("Bu hareket borç ya da alacak hareketi değil; %1 yazdırılamaz.").arg(entry.toLower()),
                 QStringLiteral("Uyarı"), ui::MsgIcon::Warning, parent);
        return;
    }

    // The statement lists the movements by date, whatever order the grid shows them in.
    db::StatementOrder byDate(movements);
    OpenedDatasets opened;
    if (stock)
        opened.openSlipLines(dm()->Ds_Cari_Hareket, stockStatementSlipLinesSql());
    if (!loadFor(module, file, output, parent))
        return;
    // The card's totals, when the window has not read them yet.
    dm()->readAccountTotals();
    module->bind(QStringLiteral("Fr_Rapor_Ust"), dm()->Ds_Cari_Hareket_Cari);
    module->bind(QStringLiteral("Fr_Rapor_Alt"), dm()->Ds_Cari_Hareket);
    if (stock)
        module->bind(QStringLiteral("Fr_Rapor_Detay"), dm()->Ds_Hareket_Detay);
    module->bind(QStringLiteral("Fr_Firma"), companySource());
    present(module, output, parent);
}

void invoiceReport(Output output, QWidget *parent)
{
    TFrm_DataModule_Rapor *module = reportModule();
    TFrm_DataModule *d = dm();
    if (!d->Tbl_Cari_Hareket->isActive() || d->Tbl_Cari_Hareket->isEmpty())
        return;
    // The account's totals and the lines as the database holds them now.
    if (d->Tbl_Cari_Hareket_Cari->isActive() && !d->Tbl_Cari_Hareket_Cari->isEmpty())
        d->Tbl_Cari_Hareket_Cari->refresh();
    if (d->Tbl_Hareket_Detay->isActive())
        d->Tbl_Hareket_Detay->fullRefresh();
    // The lines print in the order they were entered, whatever order the window's grid shows.
    db::StatementOrder linesByEntry(d->Tbl_Hareket_Detay);
    if (!loadFor(module, QStringLiteral("Fatura_Fis.fr3"), output, parent))
        return;
    module->bind(QStringLiteral("Fr_FU"), d->Ds_Cari_Hareket_Cari);
    module->bind(QStringLiteral("Fr_FA"), d->Ds_Hareket_Detay);
    module->bind(QStringLiteral("Fr_FT"), d->Ds_Cari_Hareket);
    module->bind(QStringLiteral("Fr_FK"), d->Ds_Kdv_Toplam);
    module->bind(QStringLiteral("Fr_Firma"), companySource());
    present(module, output, parent);
}

} // namespace

void printInvoice(QWidget *parent)
{
    invoiceReport(Output::Preview, parent);
}

void designInvoice(QWidget *parent)
{
    invoiceReport(Output::Designer, parent);
}

TFrm_DataModule_Rapor *reportModule()
{
    if (!Frm_DataModule_Rapor)
        new TFrm_DataModule_Rapor(QCoreApplication::instance());
    return Frm_DataModule_Rapor;
}

ReportInputs accountsPageInputs()
{
    ReportInputs in;
    db::Dataset *accounts = dm()->Tbl_Cari_Liste;
    if (accounts->isActive() && !accounts->isEmpty()) {
        in.account = accounts->value(QStringLiteral("ID"));
        in.accountGroup = accounts->value(QStringLiteral("CARI_GRUP_ID"));
    } else {
        in.accountGroup = 0;
    }
    db::Dataset *groups = dm()->Tbl_Cari_Grup_Liste;
    if (groups->isActive() && !groups->isEmpty())
        in.selectedGroup = groups->value(QStringLiteral("PR_ID"));
    return in;
}

void runPlan(const ReportPlan &plan, QWidget *parent)
{
    if (plan.templateFile.isEmpty())
        return;
    TFrm_DataModule_Rapor *module = reportModule();
    OpenedDatasets opened;
    if (plan.rapor.isSet())
        opened.open(dm()->Tbl_Rapor, plan.rapor);
    if (plan.ust.isSet())
        opened.open(dm()->Tbl_Rapor_Ust, plan.ust);
    if (plan.alt.isSet())
        opened.open(dm()->Tbl_Rapor_Alt, plan.alt);
    if (plan.warnWhenNoMovements && !hasRows(dm()->Tbl_Rapor_Alt)) {
        warn(QStringLiteral("Cari Hareket Bulunamadı."), QStringLiteral("Uyarı"), ui::MsgIcon::Warning, parent);
        return;
    }
    if (!plan.slipLinesSql.isEmpty())
        opened.openSlipLines(dm()->Ds_Rapor_Alt, plan.slipLinesSql);

    if (plan.rapor.isSet())
        module->bind(QStringLiteral("Fr_Rapor"), dm()->Ds_Rapor);
    if (plan.ust.isSet())
        module->bind(QStringLiteral("Fr_Rapor_Ust"), dm()->Ds_Rapor_Ust);
    if (plan.alt.isSet() || plan.bindAlt)
        module->bind(QStringLiteral("Fr_Rapor_Alt"), dm()->Ds_Rapor_Alt);
    if (!plan.slipLinesSql.isEmpty())
        module->bind(QStringLiteral("Fr_Rapor_Detay"), dm()->Ds_Hareket_Detay);
    module->bind(QStringLiteral("Fr_Firma"), companySource());

    if (!module->loadTemplate(plan.templateFile, parent))
        return;
    module->showReport(parent);
}

void runMainReport(int number, QWidget *parent)
{
    switch (reportPath(number)) {
    case ReportPath::Direct:
        runPlan(mainReportPlan(number, accountsPageInputs()), parent);
        break;
    case ReportPath::DateRange:
        reportNumber = number;
        openReportFilter(parent);
        break;
    case ReportPath::Detailed:
        reportNumber = number;
        if (openDetailedFilter)
            openDetailedFilter(parent);
        break;
    case ReportPath::None:
        break;
    }
}

void printMovementReport(const QString &entry, QWidget *parent)
{
    movementReport(MovementMenu::Print, entry, parent);
}

void designMovementReport(const QString &entry, QWidget *parent)
{
    movementReport(MovementMenu::Design, entry, parent);
}

void printDueList(QWidget *parent)
{
    db::Dataset *list = dm()->Tbl_Vade_Listesi;
    if (!hasRows(list)) {
        warn(QStringLiteral("Kayıt bulunamadı !"), QStringLiteral("Bilgi"), ui::MsgIcon::Information, parent);
        return;
    }
    // The list prints in its statement's order, whatever order the page's grid shows.
    db::StatementOrder byDueDate(list);
    TFrm_DataModule_Rapor *module = reportModule();
    module->bind(QStringLiteral("Fr_Rapor"), dm()->Ds_Vade_Listesi);
    if (!module->loadTemplate(QStringLiteral("Vade_Listesi.fr3"), parent))
        return;
    module->showReport(parent);
}

} // namespace reporting
