#pragma once
// The small window a portfolio action asks its details in: the date, the
// supplier of an endorsement (found by the start of its title or code), the
// bank of a bank action (from the recent bank list), and a note. "Tamam" hands
// them on, "Vazgeç" leaves everything as it was.

#include "TFrm_Cek_Senet_Portfoy.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace ui {
class RecentValueEdit;
}

namespace portfolio {

class PortfolioActionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PortfolioActionDialog(Action action, QWidget *parent = nullptr);

    static std::optional<ActionDetails> ask(Action action, QWidget *parent);

    QLineEdit *edTarih;
    QComboBox *cmbCari = nullptr;             // endorsements only
    ui::RecentValueEdit *edBanka = nullptr;   // bank actions only
    QLineEdit *edAciklama;
    QPushButton *btnTamam;
    QPushButton *btnVazgec;

    // What was filled in; empty with a message shown when something is missing.
    std::optional<ActionDetails> details();

private:
    void findAccounts(const QString &typed);
    Action m_action;
};

} // namespace portfolio
