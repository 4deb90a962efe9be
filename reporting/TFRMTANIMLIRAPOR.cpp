/*
 * A modal picker that lets the user browse drives and folders and open a report template (*.fr3)
 * in the report designer. The constructor puts each drive into both the drive combo box and the
 * top level of the folder tree, then calls setFolder on the report folder. setFolder walks the
 * tree down to that folder through folderItem, which reads branches only when needed through
 * readFolders; fillFiles then lists the folder's templates. m_folder is the state these share:
 * setFolder and the tree's currentItemChanged handler both set it before fillFiles. TasarlaClick
 * loads the selected file, if any, into the report module's engine and hands it to
 * designLoadedReport.
 */
#include "TFRMTANIMLIRAPOR.h"

#include "AppPaths.h"
#include "TFrm_DataModule_Rapor.h"

#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// kPathRole holds the item's absolute folder path. kReadRole marks that its subfolders were
// already added, so readFolders adds them only once.
constexpr int kPathRole = Qt::UserRole;
constexpr int kReadRole = Qt::UserRole + 1;

QTreeWidgetItem *newFolderItem(const QString &path, const QString &text)
{
    auto *item = new QTreeWidgetItem({text});
    item->setData(0, kPathRole, path);
    item->setIcon(0, QFileIconProvider().icon(QFileIconProvider::Folder));
    // Every folder shows an expand arrow before its children are read, so the user can open it and
    // itemExpanded can fill it. readFolders removes the arrow when the folder turns out to have no
    // subfolders.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

} // namespace

TFRMTANIMLIRAPOR::TFRMTANIMLIRAPOR(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FRMTANIMLIRAPOR"));
    setWindowTitle(QStringLiteral("Çıktı Tasarla"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(441, 471);

    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    // The shown text is upper-case with native separators. The item data keeps the drive's
    // absolute path, which setFolder matches against m_folder by prefix.
    for (const QFileInfo &drive : QDir::drives())
        DriveComboBox1->addItem(QDir::toNativeSeparators(drive.absoluteFilePath()).toUpper(), drive.absoluteFilePath());

    DirectoryListBox1 = new QTreeWidget(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setHeaderHidden(true);
    for (const QFileInfo &drive : QDir::drives())
        DirectoryListBox1->addTopLevelItem(newFolderItem(drive.absoluteFilePath(), QDir::toNativeSeparators(drive.absoluteFilePath())));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);

    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));

    btnTasarla = new QPushButton(QStringLiteral("Çıktı Tasarla"), this);
    btnTasarla->setObjectName(QStringLiteral("btnTasarla"));
    btnKapat = new QPushButton(QStringLiteral("Kapat"), this);
    btnKapat->setObjectName(QStringLiteral("btnKapat"));
    QFont bold = btnKapat->font();
    bold.setBold(true);
    btnKapat->setFont(bold);

    auto *browse = new QVBoxLayout;
    browse->addWidget(DriveComboBox1);
    browse->addWidget(DirectoryListBox1, 1);
    browse->addWidget(Label1);
    auto *lists = new QHBoxLayout;
    lists->addLayout(browse, 1);
    lists->addWidget(FileListBox1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnTasarla);
    buttons->addWidget(btnKapat);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);

    connect(DriveComboBox1, &QComboBox::activated, this,
            [this](int index) { setFolder(DriveComboBox1->itemData(index).toString()); });
    connect(DirectoryListBox1, &QTreeWidget::itemExpanded, this, &TFRMTANIMLIRAPOR::readFolders);
    connect(DirectoryListBox1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        // When setFolder selects an item, m_folder already equals that item's path, so nothing is
        // refilled here. If the folder is gone and folderItem returned the nearest folder above
        // it, the paths differ, and m_folder moves to that folder.
        if (current && current->data(0, kPathRole).toString() != m_folder) {
            m_folder = current->data(0, kPathRole).toString();
            fillFiles();
        }
    });
    connect(FileListBox1, &QListWidget::itemDoubleClicked, this, &TFRMTANIMLIRAPOR::TasarlaClick);
    connect(btnTasarla, &QPushButton::clicked, this, &TFRMTANIMLIRAPOR::TasarlaClick);
    connect(btnKapat, &QPushButton::clicked, this, &QDialog::close);

    setFolder(data::AppPaths::reportFolder());
}

void TFRMTANIMLIRAPOR::open(QWidget *parent)
{
    // The window lives on the stack, and exec blocks until it closes.
    TFRMTANIMLIRAPOR window(parent);
    window.exec();
}

void TFRMTANIMLIRAPOR::setFolder(const QString &folder)
{
    // The path is made absolute and cleaned, so it uses '/' and has no trailing separator. This is
    // the form that folderItem splits into names.
    m_folder = QDir::cleanPath(QDir(folder).absolutePath());
    if (QTreeWidgetItem *item = folderItem(m_folder)) {
        DirectoryListBox1->setCurrentItem(item);
        DirectoryListBox1->scrollToItem(item, QAbstractItemView::PositionAtCenter);
    }
    // The drive chooser follows the folder (the drive that holds it).
    for (int i = 0; i < DriveComboBox1->count(); ++i)
        if (m_folder.startsWith(DriveComboBox1->itemData(i).toString(), Qt::CaseInsensitive))
            DriveComboBox1->setCurrentIndex(i);
    fillFiles();
}

void TFRMTANIMLIRAPOR::readFolders(QTreeWidgetItem *item)
{
    // The children added on the first read are kept. This item's folder is not read from disk
    // again.
    if (item->data(0, kReadRole).toBool())
        return;
    item->setData(0, kReadRole, true);
    const QDir dir(item->data(0, kPathRole).toString());
    // Only subfolders are read, sorted by name without regard to letter case. "." and ".." are
    // left out.
    const QFileInfoList folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &folder : folders)
        item->addChild(newFolderItem(folder.absoluteFilePath(), folder.fileName()));
    if (folders.isEmpty())
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// First finds the drive whose root path starts the folder, ignoring case. Then, for each remaining
// name, it reads and expands the current item and takes the child whose text matches that name
// exactly. It returns null when no drive matches.
QTreeWidgetItem *TFRMTANIMLIRAPOR::folderItem(const QString &folder)
{
    QTreeWidgetItem *item = nullptr;
    for (int i = 0; i < DirectoryListBox1->topLevelItemCount() && !item; ++i) {
        QTreeWidgetItem *drive = DirectoryListBox1->topLevelItem(i);
        if (folder.startsWith(drive->data(0, kPathRole).toString(), Qt::CaseInsensitive))
            item = drive;
    }
    if (!item)
        return nullptr;
    // For the drive "C:/" and the folder "C:/App/Rapor", mid(3) gives "App/Rapor". Split on '/',
    // this gives the names App, then Rapor.
    const QString rest = folder.mid(item->data(0, kPathRole).toString().size());
    for (const QString &name : rest.split(u'/', Qt::SkipEmptyParts)) {
        readFolders(item);
        item->setExpanded(true);
        QTreeWidgetItem *next = nullptr;
        for (int i = 0; i < item->childCount() && !next; ++i)
            if (item->child(i)->text(0) == name)
                next = item->child(i);
        if (!next)
            break; // a folder that is gone: the nearest one above it
        item = next;
    }
    return item;
}

void TFRMTANIMLIRAPOR::fillFiles()
{
    // The label shows m_folder even when the tree could not reach it.
    Label1->setText(QDir::toNativeSeparators(m_folder));
    FileListBox1->clear();
    QFileIconProvider icons;
    const QFileInfoList files =
        QDir(m_folder).entryInfoList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files) {
        auto *item = new QListWidgetItem(icons.icon(file), file.fileName(), FileListBox1);
        item->setToolTip(QDir::toNativeSeparators(file.absoluteFilePath()));
        item->setData(Qt::UserRole, file.absoluteFilePath());
    }
    // The first file is selected, so TasarlaClick has a file whenever the folder holds one.
    if (FileListBox1->count() > 0)
        FileListBox1->setCurrentRow(0);
}

QString TFRMTANIMLIRAPOR::selectedFile() const
{
    const QListWidgetItem *item = FileListBox1->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void TFRMTANIMLIRAPOR::TasarlaClick()
{
    // Without the report data module there is no engine to load into, so the click does nothing.
    if (!Frm_DataModule_Rapor)
        return;
    // With no file chosen the designer opens on the report the engine holds.
    // A shipped template opens as the user last saved it.
    const QString path = selectedFile();
    if (!path.isEmpty())
        Frm_DataModule_Rapor->frxReport1->loadFromFile(data::AppPaths::reportTemplateToRead(path));
    // If no designer function is set, designLoadedReport falls back to the preview. When the
    // engine has no template, it first supplies the empty report.
    Frm_DataModule_Rapor->designLoadedReport(this);
}
