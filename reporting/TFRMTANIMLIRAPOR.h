#pragma once
// "Çıktı Tasarla": picks any report template file and opens it in the
// designer without running the report. Browses drives and folders, starting
// in the template folder beside the program; lists the *.fr3 files of the
// chosen folder. No report dataset is bound here: the designer sees whatever
// the last report bound.

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TFRMTANIMLIRAPOR : public QDialog
{
    Q_OBJECT
public:
    explicit TFRMTANIMLIRAPOR(QWidget *parent = nullptr);

    // Opens the window modally over `parent`; returns when it closes.
    static void open(QWidget *parent);

    QComboBox *DriveComboBox1;
    QTreeWidget *DirectoryListBox1; // folders, read when a branch opens
    QLabel *Label1; // the current folder
    QListWidget *FileListBox1;
    QPushButton *btnTasarla; // "Çıktı Tasarla"
    QPushButton *btnKapat;   // "Kapat"

    QString currentFolder() const { return m_folder; }
    // Moves the tree to `folder` and lists its templates, the first one selected.
    void setFolder(const QString &folder);
    // Full path of the selected file; empty when none is selected.
    QString selectedFile() const;

public Q_SLOTS:
    void TasarlaClick();

private:
    void fillFiles();
    // The tree item of `folder`, its branch read and opened down to it.
    QTreeWidgetItem *folderItem(const QString &folder);
    static void readFolders(QTreeWidgetItem *item);

    QString m_folder;
};
