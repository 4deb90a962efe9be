#pragma once
// Issuing e-invoices from the program: "e-Fatura / e-Arşiv XML" of the
// invoice window (the invoice shown), and the window that writes a period's
// invoices ("e-Fatura / e-Arşiv Gönder"). Both write into a folder the user
// picks and say what they wrote; the signature is applied by the integrator.

#include "InvoiceExport.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace efatura {

// The signed-in company's registry row (FIRMA_TANIM); a test seam.
extern std::function<QVariantMap()> signedInCompany;

// The signed-in company's settings: its registry row and its definitions.
// Empty, with the reason shown, when they cannot be read.
std::optional<IssuerSettings> currentIssuerSettings(QWidget *parent);

// The folder the documents go to; empty for "Vazgeç". A test seam.
extern std::function<QString(const QString &proposed, QWidget *parent)> chooseFolder;

// Writes the invoices into `folder` and tells the user what was written or
// why nothing was; returns the files written.
QVector<WrittenFile> exportAndTell(const QVector<qint64> &movementIds, const QString &folder, QWidget *parent);

// The invoice window's "e-Fatura / e-Arşiv XML" on a saved invoice.
void exportInvoice(qint64 movementId, QWidget *parent);

class TFrm_EBelge : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_EBelge(QWidget *parent = nullptr);

    QLineEdit *edBaslangic;
    QLineEdit *edBitis;
    QLineEdit *edKlasor;
    QPushButton *btnKlasorSec;
    QPushButton *btnYaz;
    QPushButton *btnKapat;
    QPlainTextEdit *txtSonuc; // what was written
    QLabel *lblImza;          // the signature is the integrator's

    void write();

    static QString settingsPath();
};

void openEBelge(QWidget *parent);

} // namespace efatura
