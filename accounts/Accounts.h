#pragma once
// accounts/: the windows that edit account cards (and, as they come, account
// search, groups, group transfer, notes and import). Other subsystems open
// them through the entries declared here; they use data/, platform/ and the
// public entries of movements/.

class QVariant;
class QWidget;

namespace db {
class Dataset;
}

namespace accounts {

// The account card editor on the current row of Tbl_Cari_Kart, modally.
void openAccountCard(QWidget *parent = nullptr);

// "Cari Ekle" of the accounts page: a new account posted at once (its key drawn from the
// generator), in the group selected in the tree, then the card editor.
void addAccount(QWidget *parent = nullptr);
// "Cari Güncelle": the card editor on the account with this key.
void editAccount(const QVariant &accountId, QWidget *parent = nullptr);
// "Satır Kopyala": a new account copying the current row of `list` (all but the key and the
// four balance columns), posted at once and left in edit, then the card editor.
// Returns false (after "Kayıt bulunamadı.") when the list has no row.
bool copyAccount(db::Dataset *list, QWidget *parent = nullptr);

// "<< Excel'den Aktar": account cards read from a spreadsheet file into a group, modally.
void openAccountImport(QWidget *parent = nullptr);

} // namespace accounts
