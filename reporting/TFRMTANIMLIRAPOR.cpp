#include "TFRMTANIMLIRAPOR.h"

#include "AppPaths.h"
#include "TFrm_DataModule_Rapor.h"

#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

TFRMTANIMLIRAPOR::TFRMTANIMLIRAPOR(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FRMTANIMLIRAPOR"));
    setWindowTitle(QStringLiteral("Çıktı Tasarla"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(441, 471);

    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    for (const QFileInfo &drive : QDir::drives())
        DriveComboBox1->addItem(QDir::toNativeSeparators(drive.absoluteFilePath()).toUpper(), drive.absoluteFilePath());

    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folders->setRootPath(QString());
    DirectoryListBox1 = new QTreeView(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setModel(m_folders);
    for (int column = 1; column < m_folders->columnCount(); ++column)
        DirectoryListBox1->hideColumn(column);
    DirectoryListBox1->header()->hide();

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
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid() && m_folders->filePath(current) != m_folder) {
                    m_folder = m_folders->filePath(current);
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
    TFRMTANIMLIRAPOR window(parent);
    window.exec();
}

void TFRMTANIMLIRAPOR::setFolder(const QString &folder)
{
    m_folder = QDir::cleanPath(QDir(folder).absolutePath());
    const QModelIndex index = m_folders->index(m_folder);
    if (index.isValid()) {
        DirectoryListBox1->setCurrentIndex(index);
        DirectoryListBox1->scrollTo(index);
    }
    // The drive chooser follows the folder (the drive that holds it).
    for (int i = 0; i < DriveComboBox1->count(); ++i)
        if (m_folder.startsWith(DriveComboBox1->itemData(i).toString(), Qt::CaseInsensitive))
            DriveComboBox1->setCurrentIndex(i);
    fillFiles();
}

void TFRMTANIMLIRAPOR::fillFiles()
{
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
    if (!Frm_DataModule_Rapor)
        return;
    // With no file chosen the designer opens on the report the engine holds.
    const QString path = selectedFile();
    if (!path.isEmpty())
        Frm_DataModule_Rapor->frxReport1->loadFromFile(path);
    Frm_DataModule_Rapor->designLoadedReport(this);
}
