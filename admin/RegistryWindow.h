#pragma once
// What the windows over the registry's lists (companies, users) share: a list
// page and an edit page, the edit page live only while a row is added or
// changed, and Esc refused meanwhile. Internal to admin/.

#include <QDialog>

#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QTabWidget;

namespace db {
class Dataset;
class Transaction;
}

namespace admin {

class RegistryWindow : public QDialog
{
public:
    explicit RegistryWindow(QWidget *parent = nullptr);

    virtual void FormShow() = 0;

protected:
    // True while a row is being added or changed.
    virtual bool editingRow() const = 0;

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_shown = false;
};

// The two pages and the buttons that follow the editing state.
struct RegistryPages
{
    QTabWidget *pages;
    QWidget *listPage;
    QWidget *editPage;
    QWidget *rows; // the editors on the edit page
    QPushButton *save;
    QPushButton *cancel;
    QPushButton *close;
};
// Editing: the edit page is shown and only it and "Kaydet"/"Vazgeç" are live.
// Done: the list page and "Kapat" are live again and the list is shown.
void showEditing(const RegistryPages &p, bool editing);

// The list page's buttons, left-aligned.
QHBoxLayout *listButtonRow(std::initializer_list<QPushButton *> buttons);
// "Kaydet" and "Vazgeç" at the right of the edit page.
QHBoxLayout *saveCancelRow(QPushButton **save, QPushButton **cancel);
// "Kapat" at the right under the pages.
QHBoxLayout *closeRow(QPushButton **close);

// Names the buttons cxButton1.. in order; Enter never presses them.
void nameButtons(std::initializer_list<QPushButton *> buttons);

// The registry's transaction.
db::Transaction *registry();
// Reads a sign-in list again, its current row kept.
void rereadKeepingCurrent(db::Dataset *signedIn);
void info(const QString &text, QWidget *parent);

} // namespace admin
