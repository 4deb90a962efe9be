#pragma once

#include "RegistryWindow.h"
#include <QHash>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace admin {
class PropertyRows;
}
namespace grid {
class DataGrid;
}

// The companies of the installation (FIRMA_TANIM in FIRMA.FDB) listed, added
// and changed. Saving a new company first checks its code, then creates its
// database under a base file name no other database uses, and only then
// commits the row that points at it; a failure on the way leaves neither a
// row nor a file behind.
class TFrm_Firma_Tanimlari : public admin::RegistryWindow
{
    Q_OBJECT
public:
    explicit TFrm_Firma_Tanimlari(QWidget *parent = nullptr);
    ~TFrm_Firma_Tanimlari() override;

    enum class Mode { None, Add, Change };
    Mode mode() const { return m_mode; }
    // The database folder read as the window was shown.
    const QString &databaseFolder() const { return m_folder; }

    QTabWidget *cxPageControl1;
    QWidget *cxTabSheet1; // "Firma Listesi"
    QWidget *cxTabSheet2; // "Firma Tanımları"
    grid::DataGrid *cxGrid1;
    admin::PropertyRows *cxDBVerticalGrid1;
    QPlainTextEdit *notlarEditor; // "Notlar"
    QPushButton *cxButton1;       // "Firma Ekle"
    QPushButton *cxButton2;       // "Firma Değiştir"
    QPushButton *cxButton3;       // "Kaydet"
    QPushButton *cxButton4;       // "Vazgeç"
    QPushButton *cxButton5;       // "Kapat"

    // The editor of a column (FIRMA_KODU, UNVANI, ..., DATA_YOL), or null.
    QLineEdit *editor(const QString &field) const;

public Q_SLOTS:
    void FormShow() override;
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();
    void cxButton4Click();
    void cxButton5Click();

public:
    void done(int result) override;

protected:
    bool editingRow() const override;

private:
    void buildLayout();
    admin::RegistryPages pages() const;
    void beginEditing(Mode mode);
    void endEditing();
    void loadRecord();
    // Writes the editors into the current row and posts it; `dataName` set in add mode.
    void storeRecord(const QString &dataName);
    void discardPending();
    // Drops the files of company databases whose making was stopped half way
    // (data/UnfinishedDatabases.h); `report` shows what could not be dropped.
    void removeLeftovers(bool report);
    void reopen();

    QHash<QString, QLineEdit *> m_editors;
    QString m_folder;
    Mode m_mode = Mode::None;
};
