#pragma once
// The report data module: the one report engine of the run with its nine
// named report datasets (the names templates read), the computed variables
// templates may print, and the three steps every report takes: load a
// template from Rapor/ beside the program, then show it in the preview or
// open it in the designer. Bindings stay from one report to the next until a
// report rebinds the name.

#include "Report.h"

#include <QDate>
#include <QObject>
#include <QVariantMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;

namespace db {
class DataSource;
}

namespace reporting {

// The report designer. Called with the template's full path (the template is
// already loaded into Frm_DataModule_Rapor->frxReport1 with its datasets bound);
// returns when the designer closes. While it is not set, designing a report
// shows the template in the preview.
extern std::function<void(const QString &templatePath, QWidget *parent)> designReport;

// The program's designer for designReport: the report designer on the
// engine's loaded template, offering the bound datasets and the variables.
void openReportDesigner(const QString &templatePath, QWidget *parent);

} // namespace reporting

class TFrm_DataModule_Rapor : public QObject
{
    Q_OBJECT
public:
    explicit TFrm_DataModule_Rapor(QObject *parent = nullptr);
    ~TFrm_DataModule_Rapor() override;

    // Fr_Rapor, Fr_Rapor_Ust, Fr_Rapor_Alt, Fr_Rapor_Detay, Fr_Firma, Fr_FT, Fr_FA, Fr_FU, Fr_FK.
    static const QStringList &datasetNames();
    // The computed variables frxReport1GetValue answers, as the designer offers them.
    static const QStringList &variableNames();

    // Binds a named report dataset to the dataset of `source`; null unbinds.
    void bind(const QString &name, db::DataSource *source);
    // The dataset a name is bound to, or null.
    db::Dataset *boundDataset(const QString &name) const;

    // <program folder>/Rapor/<fileName>
    static QString templatePath(const QString &fileName);

    // Loads Rapor/<fileName>. A file that is missing or cannot be read leaves
    // no template behind and tells the user, naming the file; false then.
    bool loadTemplate(const QString &fileName, QWidget *parent = nullptr);
    // Prepares the loaded template and shows it in the preview; returns when
    // the preview closes.
    void showReport(QWidget *parent = nullptr);
    // Opens the designer on the loaded template (see reporting::designReport).
    void designLoadedReport(QWidget *parent = nullptr);

    // The engine's question for a computed variable: "Tutar_Yazi", "Fatura_Yazi",
    // "Fatura_Yazi_DVZ", "Fatura_Yazi_Doviz" (the current movement's TUTAR in
    // words), "Baslangic_Tarihi", "Bitis_Tarihi" (the movement dates of the open
    // filter window; an empty value while none is open), "Vade_Kapsami" (which
    // movements the due list shows, in words). Letter case is ignored;
    // any other name gets no answer.
    std::optional<QVariant> frxReport1GetValue(const QString &name) const;

    // Values a report's caller gives for its run (headings, a total in words),
    // answered before the computed ones; the next call replaces them all.
    void setRunVariables(const QVariantMap &values) { m_runVariables = values; }

    report::Report *frxReport1;

private:
    QVariantMap m_runVariables;
};

// The one instance of the run (null while none exists).
extern TFrm_DataModule_Rapor *Frm_DataModule_Rapor;
