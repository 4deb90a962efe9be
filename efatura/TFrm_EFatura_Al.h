#pragma once
// "e-Fatura Al": reads suppliers' e-invoices from a file, a folder or a .zip,
// lists each with its state (ready, stored already, or the reader's reason
// why not), shows the focused one through its own stylesheet, and stores the
// chosen ones as purchase invoices, each in its own transaction.

#include "EInvoice.h"

#include <QByteArray>
#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;
class QTextBrowser;

namespace db {
class Database;
}

namespace efatura {

// Opens the window modally on the open company.
void openReceive(QWidget *parent);

class TFrm_EFatura_Al : public QDialog
{
    Q_OBJECT
public:
    enum class State { Ready, AlreadyStored, Unreadable, Stored, NotStored };

    struct Document
    {
        QString name; // the file's name (within its folder or archive)
        QByteArray xml;
        std::optional<einvoice::Invoice> invoice;
        State state = State::Unreadable;
        QString message; // why not ready, or what storing said
        QString detail;
    };

    // Columns of grdBelgeler.
    enum Column { ColChoose, ColNumber, ColDate, ColSupplier, ColTaxId, ColPayable, ColState, ColumnCount };

    explicit TFrm_EFatura_Al(db::Database *database, QWidget *parent = nullptr);
    ~TFrm_EFatura_Al() override;

    // What "Dosya Seç" and "Klasör Seç" ask; tests replace them. Empty: the user gave up.
    static std::function<QStringList(QWidget *parent)> pickFiles;
    static std::function<QString(QWidget *parent)> pickFolder;

    // Reads .xml files and .zip archives, or one folder, in place of the list shown.
    void loadFiles(const QStringList &paths);
    void loadFolder(const QString &folder);

    const std::vector<Document> &documents() const { return m_documents; }
    static QString stateText(const Document &document);

    QPushButton *btnDosya;  // "Dosya Seç..."
    QPushButton *btnKlasor; // "Klasör Seç..."
    QTableWidget *grdBelgeler;
    QTextBrowser *txtGorunum;
    QLabel *lblDurum;
    QPushButton *btnKaydet; // "Kaydet"
    QPushButton *btnKapat;  // "Kapat"

public Q_SLOTS:
    void btnDosyaClick();
    void btnKlasorClick();
    void btnKaydetClick();
    void btnKapatClick();
    void grdBelgelerFocusChanged();

private:
    void buildLayout();
    void setDocuments(std::vector<Document> documents);
    void markRepeated(Document &document);
    void showRow(int row);
    void storeOne(Document &document);

    db::Database *m_database;
    std::vector<Document> m_documents;
};

} // namespace efatura
