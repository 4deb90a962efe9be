#pragma once
// The read-only account panel under or above a movement list: telephones,
// and the account's credit, debit, balance and balance state. It follows the
// dataset it is bound to and shows nothing while that dataset is closed.

#include <QFrame>
#include <QPointer>

class QLabel;

namespace db {
class Dataset;
}

namespace movements {

// The labels of an account's telephones and totals, wherever a window shows them.
struct AccountLabels
{
    QLabel *tel1, *tel2, *faks, *gsm;
    QLabel *alacak, *borc, *bakiye, *bakiyeDurum;
};

// Fills the labels from the account's current row; all empty without one.
void showAccountValues(db::Dataset *account, const AccountLabels &labels);

class AccountPanel : public QFrame
{
    Q_OBJECT
public:
    // `withTitle` puts the account's UNVANI above the two grids.
    explicit AccountPanel(bool withTitle, QWidget *parent = nullptr);

    void setDataset(db::Dataset *account);
    // Reads the values again from the dataset's current row.
    void refresh();

    QLabel *lblUnvani = nullptr; // only with a title
    QWidget *phoneGrid;
    QWidget *balanceGrid;
    QLabel *lblTel1;
    QLabel *lblTel2;
    QLabel *lblFaks;
    QLabel *lblGsm;
    QLabel *lblAlacak;
    QLabel *lblBorc;
    QLabel *lblBakiye;
    QLabel *lblBakiyeDurum;

private:
    QPointer<db::Dataset> m_account;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace movements
