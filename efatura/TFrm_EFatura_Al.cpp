/*
 * The receiving window turns picked .xml files, .zip archives or a folder into Document entries,
 * each holding its raw XML, the parsed invoice when reading succeeded, and a state. setDocuments
 * replaces the list, marks later copies of an ETTN within the pick, then checks the remaining
 * Ready documents against the books in one read-only transaction before filling grdBelgeler with
 * one row per document. Focusing a row renders that document's own view in a browser that loads
 * nothing from outside. Saving walks the checked Ready rows in order and stores each through
 * ReceivedInvoice::store in its own transaction, offering to open a new account when the supplier
 * is unknown, then refreshes the row and the summary.
 */
#include "TFrm_EFatura_Al.h"

#include "ReceivedInvoice.h"

#include "Db.h"
#include "Formats.h"
#include "InvoiceArchive.h"
#include "InvoiceView.h"
#include "MessageBox.h"
#include "NumberFormat.h"
#include "TFrm_DataModule.h"
#include "TFrm_DataModule_Firma.h"
#include "UblTrReader.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace efatura {

namespace {

// A document comes from anyone: its view may name images, style sheets or links anywhere.
// Nothing is fetched, neither from the network nor from this computer's files.
class LockedBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;
    // Every resource request gets an empty variant, so images, style sheets and other references
    // in the document's view come out empty instead of being loaded from any URL, remote or local.
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

// The user's name comes from the current row of the company data module's user table. When the
// module is absent, or the table is inactive or empty, the name is empty and storing goes ahead
// with an empty EKLEYEN rather than failing.
QString currentUser()
{
    if (!Frm_DataModule_Firma)
        return QString();
    db::Dataset *users = Frm_DataModule_Firma->Tbl_Kullanicilar;
    if (!users->isActive() || users->isEmpty())
        return QString();
    return users->field(QStringLiteral("KULLANICI_ADI")).asString();
}

// Takes the archive result by value so its XML and invoice can be moved out. The document is Ready
// only when the archive reader produced an invoice; otherwise it is Unreadable and carries the
// reader's sentence and detail.
TFrm_EFatura_Al::Document fromArchive(einvoice::ArchiveDocument d)
{
    TFrm_EFatura_Al::Document doc;
    doc.name = d.name;
    doc.xml = std::move(d.xml);
    doc.invoice = std::move(d.invoice);
    doc.state = doc.invoice ? TFrm_EFatura_Al::State::Ready : TFrm_EFatura_Al::State::Unreadable;
    doc.message = d.error;
    doc.detail = d.detail;
    return doc;
}

// Each early return leaves state at its Unreadable default and invoice empty, so only a successful
// parse yields a Ready document.
TFrm_EFatura_Al::Document readXmlFile(const QString &path)
{
    TFrm_EFatura_Al::Document doc;
    doc.name = QFileInfo(path).fileName();
    QFile file(path);
    // The reader refuses larger documents anyway; reading them whole first would cost memory.
    if (file.size() > einvoice::UblTrReader::kMaxBytes) {
        // The limit is divided with integers, so a limit that is not a whole number of MiB is
        // shown rounded down.
        doc.message = QStringLiteral("Dosya bir e-Fatura için fazla büyük (%1 MB üzeri).")
                          .arg(einvoice::UblTrReader::kMaxBytes / (1024 * 1024));
        return doc;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        doc.message = QStringLiteral("Dosya okunamadı.");
        doc.detail = file.errorString();
        return doc;
    }
    // The raw bytes are kept beside the parsed invoice because the preview is rendered from them,
    // not from the invoice.
    doc.xml = file.readAll();
    try {
        // State is set only after read returns, so a throwing read leaves the document Unreadable
        // with no invoice, though its XML is kept.
        doc.invoice = einvoice::UblTrReader::read(doc.xml);
        doc.state = TFrm_EFatura_Al::State::Ready;
    } catch (const einvoice::Error &e) {
        doc.message = e.sentence();
        doc.detail = e.detail();
    }
    return doc;
}

// Cells can be selected but never edited; showRow adds a check box, and only to Ready rows.
QTableWidgetItem *cell(const QString &text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(align);
    return item;
}

} // namespace

// Default picker: the filter lists .xml and .zip first. A cancelled dialog returns an empty list,
// which btnDosyaClick treats as nothing to do.
std::function<QStringList(QWidget *)> TFrm_EFatura_Al::pickFiles = [](QWidget *parent) {
    return QFileDialog::getOpenFileNames(parent, QStringLiteral("e-Fatura Dosyası Seç"), QString(),
                                         QStringLiteral("e-Fatura (*.xml *.zip);;Tüm dosyalar (*)"));
};

std::function<QString(QWidget *)> TFrm_EFatura_Al::pickFolder = [](QWidget *parent) {
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("e-Fatura Klasörü Seç"));
};

// The dialog lives on the stack and exec blocks until it closes, so the main data module's
// database serves it for its whole life.
void openReceive(QWidget *parent)
{
    TFrm_EFatura_Al window(Frm_DataModule->IBDatabase, parent);
    window.exec();
}

// Signals are connected only after buildLayout, because that is where the button and grid pointers
// are created.
TFrm_EFatura_Al::TFrm_EFatura_Al(db::Database *database, QWidget *parent) : QDialog(parent), m_database(database)
{
    setObjectName(QStringLiteral("Frm_EFatura_Al"));
    setWindowTitle(QStringLiteral("e-Fatura Al"));
    buildLayout();
    connect(btnDosya, &QPushButton::clicked, this, &TFrm_EFatura_Al::btnDosyaClick);
    connect(btnKlasor, &QPushButton::clicked, this, &TFrm_EFatura_Al::btnKlasorClick);
    connect(btnKaydet, &QPushButton::clicked, this, &TFrm_EFatura_Al::btnKaydetClick);
    connect(btnKapat, &QPushButton::clicked, this, &TFrm_EFatura_Al::btnKapatClick);
    connect(grdBelgeler, &QTableWidget::currentCellChanged, this, &TFrm_EFatura_Al::grdBelgelerFocusChanged);
}

TFrm_EFatura_Al::~TFrm_EFatura_Al() = default;

void TFrm_EFatura_Al::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    btnDosya = new QPushButton(QStringLiteral("Dosya Seç..."));
    btnDosya->setObjectName(QStringLiteral("btnDosya"));
    btnKlasor = new QPushButton(QStringLiteral("Klasör Seç..."));
    btnKlasor->setObjectName(QStringLiteral("btnKlasor"));
    top->addWidget(btnDosya);
    top->addWidget(btnKlasor);
    top->addStretch(1);
    root->addLayout(top);

    // ColumnCount closes the Column enum, so the grid's width follows the enum; the header labels
    // must stay in enum order.
    grdBelgeler = new QTableWidget(0, ColumnCount);
    grdBelgeler->setObjectName(QStringLiteral("grdBelgeler"));
    grdBelgeler->setHorizontalHeaderLabels({QStringLiteral("Seç"), QStringLiteral("Fatura No"), QStringLiteral("Tarih"),
                                            QStringLiteral("Satıcı"), QStringLiteral("VKN/TCKN"),
                                            QStringLiteral("Ödenecek"), QStringLiteral("Durum")});
    grdBelgeler->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdBelgeler->setSelectionMode(QAbstractItemView::SingleSelection);
    grdBelgeler->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdBelgeler->verticalHeader()->hide();
    grdBelgeler->horizontalHeader()->setStretchLastSection(true);

    txtGorunum = new LockedBrowser;
    txtGorunum->setObjectName(QStringLiteral("txtGorunum"));
    txtGorunum->setReadOnly(true);
    txtGorunum->setOpenLinks(false);
    txtGorunum->setOpenExternalLinks(false);

    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(grdBelgeler);
    split->addWidget(txtGorunum);
    split->setStretchFactor(1, 2);
    root->addWidget(split, 1);

    auto *bottom = new QHBoxLayout;
    lblDurum = new QLabel;
    lblDurum->setObjectName(QStringLiteral("lblDurum"));
    btnKaydet = new QPushButton(QStringLiteral("Kaydet"));
    btnKaydet->setObjectName(QStringLiteral("btnKaydet"));
    btnKapat = new QPushButton(QStringLiteral("Kapat"));
    btnKapat->setObjectName(QStringLiteral("btnKapat"));
    // With auto-default off, pressing Enter does not click a focused button as the dialog's
    // default, so a save cannot start by accident.
    for (QPushButton *b : {btnDosya, btnKlasor, btnKaydet, btnKapat})
        b->setAutoDefault(false);
    bottom->addWidget(lblDurum, 1);
    bottom->addWidget(btnKaydet);
    bottom->addWidget(btnKapat);
    root->addLayout(bottom);
    resize(900, 650);
}

// For AlreadyStored the message is already a whole sentence, from markRepeated,
// alreadyStoredSentence or a store refusal. For Stored the message is appended only when it says
// an account was opened.
QString TFrm_EFatura_Al::stateText(const Document &document)
{
    switch (document.state) {
    case State::Ready:
        return QStringLiteral("Kaydedilmeye hazır");
    case State::AlreadyStored:
        return document.message;
    case State::Unreadable:
        return QStringLiteral("Okunamadı: ") + document.message;
    case State::Stored:
        return QStringLiteral("Kaydedildi") + (document.message.isEmpty() ? QString() : QStringLiteral(": ") + document.message);
    case State::NotStored:
        return QStringLiteral("Kaydedilmedi: ") + document.message;
    }
    return QString();
}

void TFrm_EFatura_Al::btnDosyaClick()
{
    // A null picker is treated the same as a cancelled dialog.
    const QStringList paths = pickFiles ? pickFiles(this) : QStringList();
    if (!paths.isEmpty())
        loadFiles(paths);
}

void TFrm_EFatura_Al::btnKlasorClick()
{
    const QString folder = pickFolder ? pickFolder(this) : QString();
    if (!folder.isEmpty())
        loadFolder(folder);
}

void TFrm_EFatura_Al::loadFiles(const QStringList &paths)
{
    std::vector<Document> docs;
    for (const QString &path : paths) {
        // The extension check ignores case; any path not ending in .zip is read as XML, whatever
        // its extension.
        if (path.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)) {
            try {
                for (einvoice::ArchiveDocument &d : einvoice::InvoiceArchive::readZip(path)) {
                    // Documents inside an archive are named with the archive's file name in front,
                    // for example "faturalar.zip/a.xml", so copies in different archives can be
                    // told apart.
                    d.name = QFileInfo(path).fileName() + QLatin1Char('/') + d.name;
                    docs.push_back(fromArchive(std::move(d)));
                }
            } catch (const einvoice::Error &e) {
                Document doc;
                doc.name = QFileInfo(path).fileName();
                doc.message = e.sentence();
                doc.detail = e.detail();
                docs.push_back(std::move(doc));
            }
        } else {
            docs.push_back(readXmlFile(path));
        }
    }
    setDocuments(std::move(docs));
}

void TFrm_EFatura_Al::loadFolder(const QString &folder)
{
    std::vector<Document> docs;
    try {
        for (einvoice::ArchiveDocument &d : einvoice::InvoiceArchive::readFolder(folder))
            docs.push_back(fromArchive(std::move(d)));
    } catch (const einvoice::Error &e) {
        ui::showError(e.sentence(), e.detail(), this);
        return;
    }
    if (docs.empty()) {
        ui::showMessage(QStringLiteral("Klasörde e-Fatura dosyası (.xml) yok."), QStringLiteral("Bilgi"),
                        ui::MsgIcon::Information, ui::MsgButtons::Ok, this);
        return;
    }
    setDocuments(std::move(docs));
}

// Which of the documents the books hold already, read in one short read-only transaction.
void TFrm_EFatura_Al::setDocuments(std::vector<Document> documents)
{
    // The list is replaced before the transaction starts. If the database check fails, the new
    // list is still shown, only without the marks for invoices the books already hold.
    m_documents = std::move(documents);
    try {
        db::Transaction::Options ro;
        ro.write = false;
        db::Transaction tr(m_database, ro);
        // Copies within the pick are marked first, so only the first copy of an ETTN is looked up
        // in the books. Both loops touch only Ready documents.
        for (Document &d : m_documents)
            markRepeated(d);
        for (Document &d : m_documents) {
            if (d.state != State::Ready)
                continue;
            // A match turns the document from Ready to AlreadyStored with a sentence about the
            // stored record, so its row gets no check box.
            if (const auto stored = ReceivedInvoice::findStored(&tr, d.invoice->ettn)) {
                d.state = State::AlreadyStored;
                d.message = ReceivedInvoice::alreadyStoredSentence(*stored);
            }
        }
        tr.commit();
    } catch (const db::DbError &e) {
        ui::showError(QStringLiteral("Faturaların daha önce kaydedilip kaydedilmediğine bakılamadı."), e, this);
    }

    // Shrinking to zero first drops every item of the previous list before the grid is sized for
    // the new one.
    grdBelgeler->setRowCount(0);
    grdBelgeler->setRowCount(int(m_documents.size()));
    for (int row = 0; row < int(m_documents.size()); ++row)
        showRow(row);
    grdBelgeler->resizeColumnsToContents();
    if (!m_documents.empty())
        grdBelgeler->setCurrentCell(0, ColNumber);
    // The direct call covers an empty list, which clears the preview, and a current cell that was
    // already (0, ColNumber), which fires no signal.
    grdBelgelerFocusChanged();
}

// The same document twice in one pick (a file and its copy in a .zip): only the first may be stored.
void TFrm_EFatura_Al::markRepeated(Document &document)
{
    // Documents that are not Ready are never marked. The scan stops at the document itself, so for
    // three copies of one ETTN in the order a.xml, x.zip/a.xml, b.xml, the first stays Ready and
    // the second and third both name a.xml.
    if (document.state != State::Ready)
        return;
    // Comparing normalized ETTNs lets an upper-case and a lower-case copy of the same UUID match.
    const QString ettn = ReceivedInvoice::normalizedEttn(document.invoice->ettn);
    for (const Document &other : m_documents) {
        // The scan stops by address, which relies on `document` being an element of m_documents.
        if (&other == &document)
            break;
        // Only earlier documents that have an invoice can match, and Unreadable ones never do.
        if (other.invoice && ReceivedInvoice::normalizedEttn(other.invoice->ettn) == ettn) {
            document.state = State::AlreadyStored;
            document.message = QStringLiteral("Aynı fatura listede «%1» olarak da var.").arg(other.name);
            return;
        }
    }
}

void TFrm_EFatura_Al::showRow(int row)
{
    const Document &d = m_documents[std::size_t(row)];
    // The choose cell is set on every row, but only Ready rows get a check box, ticked by default;
    // btnKaydetClick checks both the box and the state.
    auto *choose = cell(QString());
    if (d.state == State::Ready) {
        choose->setFlags(choose->flags() | Qt::ItemIsUserCheckable);
        choose->setCheckState(Qt::Checked);
    }
    grdBelgeler->setItem(row, ColChoose, choose);
    if (d.invoice) {
        const einvoice::Invoice &inv = *d.invoice;
        grdBelgeler->setItem(row, ColNumber, cell(inv.number));
        grdBelgeler->setItem(row, ColDate, cell(ui::formatDate(inv.issueDate)));
        grdBelgeler->setItem(row, ColSupplier, cell(ReceivedInvoice::partyTitle(inv.supplier)));
        grdBelgeler->setItem(row, ColTaxId, cell(inv.supplier.id));
        // The payable total is passed to db::Decimal as its units with scale 2, shown with
        // grouping and two decimals, and aligned right.
        grdBelgeler->setItem(row, ColPayable,
                             cell(ui::formatNumber(db::Decimal(inv.totals.payable.units(), 2), QStringLiteral(",0.00")),
                                  Qt::AlignRight | Qt::AlignVCenter));
    } else {
        // An unreadable document has no invoice number, so its file name fills that column and the
        // row can still be identified.
        grdBelgeler->setItem(row, ColNumber, cell(d.name));
        for (int c : {ColDate, ColSupplier, ColTaxId, ColPayable})
            grdBelgeler->setItem(row, c, cell(QString()));
    }
    auto *state = cell(stateText(d));
    // The reader's or the database's detail text is shown only as the state cell's tooltip.
    if (!d.detail.isEmpty())
        state->setToolTip(d.detail);
    grdBelgeler->setItem(row, ColState, state);
}

// Connected to currentCellChanged, whose arguments it ignores, and also called directly from
// setDocuments.
void TFrm_EFatura_Al::grdBelgelerFocusChanged()
{
    const int row = grdBelgeler->currentRow();
    if (row < 0 || row >= int(m_documents.size())) {
        txtGorunum->clear();
        return;
    }
    const Document &d = m_documents[std::size_t(row)];
    if (!d.invoice) {
        // A document without an invoice shows its state sentence and detail as plain text instead
        // of a rendering.
        txtGorunum->setPlainText(stateText(d) + (d.detail.isEmpty() ? QString() : QStringLiteral("\n\n") + d.detail));
        return;
    }
    try {
        // InvoiceView renders from the raw XML and the result is set as HTML in the LockedBrowser.
        // If rendering fails, only the preview shows the error; the row stays Ready and can still
        // be stored.
        txtGorunum->setHtml(QString::fromUtf8(einvoice::InvoiceView::renderHtml(d.xml)));
    } catch (const einvoice::Error &e) {
        txtGorunum->setPlainText(QStringLiteral("Faturanın kendi görünümü gösterilemedi: ") + e.sentence()
                                 + (e.detail().isEmpty() ? QString() : QStringLiteral("\n\n") + e.detail()));
    }
}

// Stores in at most two attempts. The first never creates an account. Only an UnknownSupplier
// refusal leads to the question, and a Yes retries with createAccount set. Each store runs in its
// own transaction, so a refused first attempt has written nothing. Example: unknown supplier, the
// user says Yes, and the second store opens an account whose code then appears in the row's
// message.
void TFrm_EFatura_Al::storeOne(Document &d)
{
    ReceiveOptions options;
    options.user = currentUser();
    try {
        const ReceiveResult r = ReceivedInvoice::store(*m_database, *d.invoice, options);
        d.state = State::Stored;
        // On the first attempt createAccount is false, so this message is normally empty and the
        // row reads just "Kaydedildi".
        d.message = r.accountCreated ? QStringLiteral("%1 kodlu yeni cari kart açıldı").arg(r.accountCode) : QString();
        d.detail.clear();
        return;
    } catch (const ReceiveRefused &e) {
        if (e.reason() != Refusal::UnknownSupplier) {
            // An ETTN stored by someone else since the list was checked is refused as
            // AlreadyStored and shown that way, not as NotStored.
            d.state = e.reason() == Refusal::AlreadyStored ? State::AlreadyStored : State::NotStored;
            d.message = e.sentence();
            d.detail = e.detail();
            return;
        }
        const auto answer = ui::showMessage(
            e.sentence() + QStringLiteral(" Faturadaki bilgilerle yeni bir cari kart açılıp fatura ona kaydedilsin mi?"),
            QStringLiteral("Onay"), ui::MsgIcon::Question, ui::MsgButtons::YesNo, this);
        if (answer != ui::MsgAnswer::Yes) {
            // A No leaves the invoice unstored, with the supplier sentence as the reason.
            d.state = State::NotStored;
            d.message = e.sentence();
            return;
        }
    }
    // Reached only after a Yes; every other path through the first attempt has already returned.
    options.createAccount = true;
    try {
        const ReceiveResult r = ReceivedInvoice::store(*m_database, *d.invoice, options);
        d.state = State::Stored;
        d.message = QStringLiteral("%1 kodlu yeni cari kart açıldı").arg(r.accountCode);
        d.detail.clear();
    } catch (const ReceiveRefused &e) {
        d.state = e.reason() == Refusal::AlreadyStored ? State::AlreadyStored : State::NotStored;
        d.message = e.sentence();
        d.detail = e.detail();
    }
}

void TFrm_EFatura_Al::btnKaydetClick()
{
    // Only rows that are both still Ready and ticked are stored, so pressing Kaydet again never
    // repeats rows already stored or refused.
    std::vector<int> chosen;
    for (int row = 0; row < int(m_documents.size()); ++row) {
        const QTableWidgetItem *item = grdBelgeler->item(row, ColChoose);
        if (m_documents[std::size_t(row)].state == State::Ready && item && item->checkState() == Qt::Checked)
            chosen.push_back(row);
    }
    if (chosen.empty()) {
        ui::showMessage(QStringLiteral("Kaydedilecek fatura seçilmedi."), QStringLiteral("Uyarı"), ui::MsgIcon::Warning,
                        ui::MsgButtons::Ok, this);
        return;
    }
    int stored = 0;
    QStringList failures;
    for (int row : chosen) {
        Document &d = m_documents[std::size_t(row)];
        // storeOne may ask once for each unknown supplier. showRow right after it refreshes the
        // row, and a stored row loses its check box.
        storeOne(d);
        showRow(row);
        if (d.state == State::Stored)
            ++stored;
        else
            failures << QStringLiteral("%1: %2").arg(d.invoice->number, d.message);
    }
    // Example: five chosen, three stored and two refused gives "3 fatura kaydedildi, 2 fatura
    // kaydedilemedi.", with the two reasons as the error's detail.
    const QString summary = failures.isEmpty()
                                ? QStringLiteral("%1 fatura kaydedildi.").arg(stored)
                                : QStringLiteral("%1 fatura kaydedildi, %2 fatura kaydedilemedi.").arg(stored).arg(failures.size());
    lblDurum->setText(summary);
    if (failures.isEmpty())
        ui::showMessage(summary, QStringLiteral("Bilgi"), ui::MsgIcon::Information, ui::MsgButtons::Ok, this);
    else
        ui::showError(summary, failures.join(QLatin1Char('\n')), this);
}

// openReceive ignores the dialog's result, so accept only closes the window.
void TFrm_EFatura_Al::btnKapatClick()
{
    accept();
}

} // namespace efatura
