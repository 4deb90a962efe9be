#pragma once
// The portfolio's printouts, through the report engine and its designer like
// every report: the entry and exit slips (the papers of one action, with their
// total in words), the portfolio list by state and due date, and the papers
// falling due in a date range. Each binds its rows as Fr_Rapor (and the
// signed-in company as Fr_Firma where the module has it) and answers its
// headings through the report module's run variables.

#include "Portfolio.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <QVector>

#include <memory>

class QWidget;

namespace db {
class DataSource;
class Dataset;
class Transaction;
}

namespace portfolio {

enum class PortfolioReport { EntrySlip, ExitSlip, PortfolioList, DuePapers };

QString reportCaption(PortfolioReport report); // "Çek/Senet Giriş Bordrosu", ...
QString reportTemplate(PortfolioReport report); // file name inside Rapor/
// Whether an action's papers come into our hands (an entry slip) or leave them.
bool isEntry(const QString &historyAction);

// What a report lists: an action's papers (its ISLEM_NO), papers by key (their
// first history row: the receipt), a state ("" every one) or a due range.
struct ReportRequest
{
    PortfolioReport report = PortfolioReport::PortfolioList;
    int actionNumber = 0;
    QVector<qint64> papers;
    QString state;
    QDate dueFrom, dueTo;
};

// The statement and parameters of a request, and the headings it prints.
struct ReportRows
{
    QString sql;
    QVariantMap params;
    QVariantMap variables; // Bordro_Basligi, Bordro_Islemi, Karsi_Taraf, Toplam_Yazi, Rapor_Kapsami
};
ReportRows reportRows(db::Transaction *transaction, const ReportRequest &request);

// Opens the rows, binds them, loads the template; false (with the reason shown)
// when there is nothing to print or the template cannot be read. The rows stay
// open as long as the returned holder lives.
class PreparedPortfolioReport
{
public:
    ~PreparedPortfolioReport();
    db::Dataset *rows = nullptr;
    db::DataSource *source = nullptr;
};
std::unique_ptr<PreparedPortfolioReport> prepareReport(const ReportRequest &request, QWidget *parent, bool requireRows = true);

// Preview, or the designer on the template.
void printReport(const ReportRequest &request, QWidget *parent);
void designReport(PortfolioReport report, QWidget *parent);

} // namespace portfolio
