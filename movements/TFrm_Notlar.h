#pragma once

#include "Notes.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace db {
class Dataset;
}

// "Notlar": the notes memo of an account or a movement (see Notes.h for the
// three sources). It opens viewing; "Not Düzenle" puts the row into edit,
// "Kaydet" posts it and commits the movement transaction, "Vazgeç" cancels
// it and rolls the whole movement transaction back. Either way the movement
// list and the movement's account are re-read and the window is viewing
// again; it can be left only while viewing.
class TFrm_Notlar : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Notlar(QWidget *parent = nullptr);
    ~TFrm_Notlar() override;

    // Set by the caller before the window is shown; kept for the rest of the run.
    static movements::NotesSource kaynak;

    QLabel *imgBaslik;
    QLabel *lblBaslik;         // "Notlar Bölümü :"
    QLabel *lblAciklama;       // "Cari hesaplara ait notların incelendiği bölümdür."
    QPlainTextEdit *cxDBMemo1; // the notes
    QPushButton *btnDuzenle;   // "Not Düzenle"
    QPushButton *btnKaydet;    // "Kaydet"
    QPushButton *btnVazgec;    // "Vazgeç"
    QPushButton *btnKapat;     // "Kapat"

    // The dataset whose NOTLAR the memo shows for a source, and the caption for it.
    static db::Dataset *sourceDataset(movements::NotesSource source);
    static QString captionFor(movements::NotesSource source);

    bool isEditing() const { return m_editing; }

public Q_SLOTS:
    void FormShow();
    void btnDuzenleClick();
    void btnKaydetClick();
    void btnVazgecClick();
    void btnKapatClick();

    // Closing is refused while a note is being edited.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildLayout();
    void loadMemo();
    void setEditing(bool editing);
    // Re-reads the movement list and the movement's account, as far as they are open.
    void rereadMovements();

    db::Dataset *m_dataset = nullptr;
    bool m_editing = false;
    bool m_shown = false;
};
