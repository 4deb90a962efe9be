#pragma once
// The account movement window "Cari Hareket - <account>": every movement of
// one account with its running balance. The opener points the shared
// movement datasets at the account first (TFrm_DataModule::pointMovementsToAccount).

class QWidget;

namespace movements {

// Creates the window, shows it modally and returns when it closes; it frees itself.
void openAccountMovements(QWidget *parent = nullptr);

} // namespace movements
