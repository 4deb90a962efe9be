#pragma once
// "Çek / Senet Portföyü": the papers in a grid with the filter row, the states
// with their counts and sums on the left (picking one shows its papers, "Tümü"
// shows them all grouped by state), the open papers' sums by due month, the
// actions on the marked papers (or the focused one when none is marked), and
// the focused paper's history with the movements it made.

#include "Portfolio.h"

#include <QDialog>
#include <QSet>

#include <functional>

class QLabel;
class QToolButton;
class QPushButton;
class QTreeWidget;

namespace db {
class Dataset;
}
namespace grid {
class DataGrid;
}

namespace portfolio {

// What an action needs besides the papers, asked in a small window; empty
// when the user chose "Vazgeç". A test seam: tests answer without a window.
struct ActionDetails
{
    QDate date;
    QVariant accountId;
    QString bank;
    QString note;
};
using ActionDetailsAsker = std::function<std::optional<ActionDetails>(Action action, QWidget *parent)>;

class TFrm_Cek_Senet_Portfoy : public QDialog
{
    Q_OBJECT
public:
    // `dueOn`: opened from the due page, the papers due that day.
    explicit TFrm_Cek_Senet_Portfoy(QWidget *parent = nullptr, const QDate &dueOn = {});
    ~TFrm_Cek_Senet_Portfoy() override;

    static ActionDetailsAsker askDetails;
    // The due range of "Vadesi Gelen Çek/Senetler"; empty for "Vazgeç". A test seam.
    static std::function<std::optional<std::pair<QDate, QDate>>(QWidget *parent)> askDueRange;
    // Opens an account's movement window; the shell sets it (the window lives there).
    static std::function<void(const QVariant &accountId, QWidget *parent)> openAccountMovements;

    QTreeWidget *lstDurumlar;  // states with counts and sums
    QTreeWidget *lstVadeler;   // open papers by due month
    grid::DataGrid *grdKagitlar;
    grid::DataGrid *grdTarihce;
    QLabel *lblSecim;          // how many papers are marked, and their sum
    QPushButton *btnIsaretle;  // "İşaretle" (Space)
    QPushButton *btnTumunuIsaretle;
    QPushButton *btnIsaretleriKaldir;
    QPushButton *btnHesapHareketleri; // the focused history row's account movements
    QToolButton *btnYazdir;           // slip, portfolio list, papers falling due; "Tasarla"
    QPushButton *btnKapat;
    QHash<int, QPushButton *> actionButtons; // by Action

    db::Dataset *papers() const { return m_papers; }
    db::Dataset *history() const { return m_history; }

    // The papers an action applies to: the marked ones, else the focused one.
    QVector<qint64> chosenPapers() const;
    void toggleMark();
    void markAll();
    void clearMarks();
    // Shows the papers of a state ("" every one).
    void showState(const QString &state);
    void runAction(Action action);
    void openHistoryAccount();
    void reload();
    // What "Bordro" prints: the focused paper's last action (its number), or how
    // the marked (or focused) papers came in when that was their receipt.
    struct SlipChoice
    {
        bool entry = true;
        int actionNumber = 0;
        QVector<qint64> papers;
    };
    SlipChoice slipChoice() const;
    void printSlip();
    void printList();
    void printDuePapers();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void buildPrintMenu();
    void fillTotals();
    void followFocusedPaper();
    void updateMarkLabel();
    void updateActions();
    qint64 focusedPaper() const;

    db::Dataset *m_papers;
    db::Dataset *m_history;
    QString m_state;
    QDate m_dueOn;
    QSet<qint64> m_marked;
};

void openPortfolio(QWidget *parent, const QDate &dueOn = {});

} // namespace portfolio
