#pragma once
// The installment plan window "Taksit Girişi" of the account in
// Tbl_Cari_Hareket_Cari (the account movement window's account).

class QWidget;

namespace movements {

// Creates the window, shows it modally and returns when it closes; it frees itself.
// The caller has Tbl_Cari_Hareket_Cari open on the account and Tbl_Cari_Hareket on its movements.
void openInstallmentPlan(QWidget *parent = nullptr);

} // namespace movements
