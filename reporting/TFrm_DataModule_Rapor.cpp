#include "TFrm_DataModule_Rapor.h"

#include "EditorFormat.h"

#include "AmountInWords.h"
#include "AppPaths.h"
#include "MessageBox.h"
#include "PreviewWindow.h"
#include "ReportProgress.h"
#include "ReportDesigner.h"
#include "ReportDispatch.h"
#include "ReportError.h"
#include "ReportFilter.h"
#include "TFrm_DataModule.h"

#include "Db.h"
#include "DetailedFilter.h"
#include "DueList.h"

#include <algorithm>
#include <QFileInfo>

TFrm_DataModule_Rapor *Frm_DataModule_Rapor = nullptr;

namespace reporting {

std::function<void(const QString &, QWidget *)> designReport;

void openReportDesigner(const QString &, QWidget *parent)
{
    // The engine holds the template (loaded from templatePath) and the bindings of the last report.
    // A shipped template the user changes is saved among the user's templates.
    if (Frm_DataModule_Rapor) {
        report::Report &r = *Frm_DataModule_Rapor->frxReport1;
        report::ReportDesigner::run(r, TFrm_DataModule_Rapor::variableNames(), parent,
                                    data::AppPaths::reportTemplateToSave(r.fileName()));
    }
}

} // namespace reporting

TFrm_DataModule_Rapor::TFrm_DataModule_Rapor(QObject *parent) : QObject(parent), frxReport1(new report::Report)
{
    setObjectName(QStringLiteral("Frm_DataModule_Rapor"));
    frxReport1->setVariableHook([this](const QString &name) { return frxReport1GetValue(name); });
    Frm_DataModule_Rapor = this;
    // The detailed filter's "Raporla" runs its report through the catalogue's routine.
    if (!reporting::runDetailedReport)
        reporting::runDetailedReport = reporting::runDetailedQuery;
}

TFrm_DataModule_Rapor::~TFrm_DataModule_Rapor()
{
    if (Frm_DataModule_Rapor == this)
        Frm_DataModule_Rapor = nullptr;
    delete frxReport1;
}

const QStringList &TFrm_DataModule_Rapor::variableNames()
{
    static const QStringList names = {QStringLiteral("Tutar_Yazi"),        QStringLiteral("Fatura_Yazi"),
                                      QStringLiteral("Fatura_Yazi_DVZ"),   QStringLiteral("Fatura_Yazi_Doviz"),
                                      QStringLiteral("Baslangic_Tarihi"), QStringLiteral("Bitis_Tarihi"),
                                      QStringLiteral("Vade_Kapsami"),      QStringLiteral("Miktar_Bicimi"),
                                      QStringLiteral("Fiyat_Bicimi"),      QStringLiteral("Firma_Unvani"),
                                      QStringLiteral("Bordro_Basligi"),    QStringLiteral("Bordro_Islemi"),
                                      QStringLiteral("Karsi_Taraf"),       QStringLiteral("Toplam_Yazi"),
                                      QStringLiteral("Rapor_Kapsami")};
    return names;
}

const QStringList &TFrm_DataModule_Rapor::datasetNames()
{
    static const QStringList names = {
        QStringLiteral("Fr_Rapor"), QStringLiteral("Fr_Rapor_Ust"), QStringLiteral("Fr_Rapor_Alt"),
        QStringLiteral("Fr_Rapor_Detay"), QStringLiteral("Fr_Firma"), QStringLiteral("Fr_FT"),
        QStringLiteral("Fr_FA"), QStringLiteral("Fr_FU"), QStringLiteral("Fr_FK")};
    return names;
}

void TFrm_DataModule_Rapor::bind(const QString &name, db::DataSource *source)
{
    frxReport1->bindDataset(name, source ? source->dataset() : nullptr);
}

db::Dataset *TFrm_DataModule_Rapor::boundDataset(const QString &name) const
{
    return frxReport1->dataset(name);
}

QString TFrm_DataModule_Rapor::templatePath(const QString &fileName)
{
    return data::AppPaths::reportTemplateToRead(fileName);
}

bool TFrm_DataModule_Rapor::loadTemplate(const QString &fileName, QWidget *parent)
{
    // The engine keeps no template after a failed load, so nothing earlier can run in its place.
    if (frxReport1->loadFromFile(templatePath(fileName)))
        return true;
    ui::showMessage(frxReport1->errorText(), QStringLiteral("Uyarı"), ui::MsgIcon::Warning, ui::MsgButtons::Ok, parent);
    return false;
}

void TFrm_DataModule_Rapor::showReport(QWidget *parent)
{
    // "Tasarla" in the preview opens the designer on this template (once
    // a designer is there) and shows the report as the saved template prints it.
    std::function<std::optional<report::PreparedReport>(QWidget *)> redesign;
    if (reporting::designReport)
        redesign = [this](QWidget *preview) -> std::optional<report::PreparedReport> {
            const QByteArray before = report::toXml(frxReport1->reportTemplate());
            reporting::designReport(frxReport1->fileName(), preview);
            // Nothing saved: the pages shown are still the report's.
            if (report::toXml(frxReport1->reportTemplate()) == before)
                return std::nullopt;
            try {
                return report::prepareWithProgress(*frxReport1, preview);
            } catch (const report::ReportError &e) {
                ui::showMessage(e.message(), QStringLiteral("Uyarı"), ui::MsgIcon::Warning, ui::MsgButtons::Ok, preview);
                return std::nullopt;
            }
        };
    // A long report shows its first page while the later ones are laid out;
    // closing the preview (or "Vazgeç" before the first page) stops it.
    report::previewWhilePreparing(*frxReport1, parent,
                                  QFileInfo(frxReport1->fileName()).completeBaseName().replace(u'_', u' '),
                                  std::move(redesign));
}

void TFrm_DataModule_Rapor::designLoadedReport(QWidget *parent)
{
    // The designer starts a template that could not be loaded from the empty
    // report; it names a file that could not be read and keeps it from being
    // written over unasked, and saving under the name of a missing file creates it.
    if (reporting::designReport) {
        reporting::designReport(frxReport1->fileName(), parent);
        return;
    }
    if (!frxReport1->hasTemplate())
        frxReport1->setTemplate(report::ReportTemplate::emptyReport(), QFileInfo(frxReport1->fileName()).absolutePath());
    showReport(parent);
}

std::optional<QVariant> TFrm_DataModule_Rapor::frxReport1GetValue(const QString &name) const
{
    auto is = [&name](const char *variable) {
        return name.compare(QLatin1String(variable), Qt::CaseInsensitive) == 0;
    };
    for (auto it = m_runVariables.cbegin(); it != m_runVariables.cend(); ++it)
        if (name.compare(it.key(), Qt::CaseInsensitive) == 0)
            return it.value();
    // The amount of the current movement, as the program's arithmetic in words takes it (a double).
    auto amount = [] {
        db::Dataset *movements = Frm_DataModule ? Frm_DataModule->Tbl_Cari_Hareket : nullptr;
        if (!movements || !movements->isActive() || movements->isEmpty())
            return 0.0;
        return movements->field(QStringLiteral("TUTAR")).asDouble();
    };
    auto date = [](bool start) -> QVariant {
        std::optional<QDate> value;
        if (reporting::dateRangeActive())
            value = start ? reporting::rangeStart() : reporting::rangeEnd();
        else if (reporting::detailedFilterActive())
            value = start ? reporting::detailedStart() : reporting::detailedEnd();
        // Outside the filter windows (or with the editor empty) the variable prints nothing.
        return value ? QVariant(*value) : QVariant();
    };

    // Invoice lines print the decimals the definitions set for quantities and prices, and
    // a further decimal only where a stored value has it, so that nothing kept is hidden.
    auto lineFormat = [](const data::EditorFormat *format, int scale) {
        const int decimals = std::clamp(format ? format->decimals() : 2, 0, scale);
        return QVariant(QStringLiteral(",0") + (scale > 0 ? QStringLiteral(".") : QString())
                        + QString(decimals, QLatin1Char('0')) + QString(scale - decimals, QLatin1Char('#')));
    };
    if (is("Miktar_Bicimi"))
        return lineFormat(Frm_DataModule ? Frm_DataModule->miktar_ondalik_format : nullptr, 4);
    if (is("Fiyat_Bicimi"))
        return lineFormat(Frm_DataModule ? Frm_DataModule->para_ondalik_format : nullptr, 6);
    if (is("Tutar_Yazi"))
        return QVariant(reporting::Yazi_TL(amount()));
    if (is("Baslangic_Tarihi"))
        return date(true);
    if (is("Bitis_Tarihi"))
        return date(false);
    if (is("Vade_Kapsami"))
        return QVariant(data::DueList::description());
    if (is("Fatura_Yazi"))
        return QVariant(reporting::Yazi_TL(amount()));
    if (is("Fatura_Yazi_DVZ"))
        return QVariant(reporting::Yazi_Dolar(amount()));
    if (is("Fatura_Yazi_Doviz"))
        return QVariant(reporting::Yazi_Ingilizce(amount()));
    return std::nullopt;
}
