#pragma once
// The movement audit dialog "Kullanıcı Kayıt Bilgisi".

class QWidget;

namespace movements {

// Shows who added the current movement of Tbl_Cari_Hareket and when, and who
// changed it last and when, modally; returns when it closes.
void openAuditDialog(QWidget *parent = nullptr);

} // namespace movements
