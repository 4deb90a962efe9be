#pragma once
// Qt's own Turkish texts for its standard dialogs and menus (the file dialog's
// "Konum", "Dosya adı", "Kaydet", "İptal"; the edit fields' context menus).
// Looked for beside the program first (a "translations" folder, as shipped on
// Windows), then where the system keeps Qt's translations (Debian package
// qt6-translations-l10n).

class QCoreApplication;

namespace ui {

// Installs the translations on the application; false when none was found.
bool installQtTranslations(QCoreApplication *app);

} // namespace ui
