#pragma once
// The report designer: a modal window in which the layout of a report's
// template is changed and saved.
//
//   report::Report r;                      // its template loaded, its datasets bound
//   if (report::ReportDesigner::run(r, {"FirmaAdi", "BaslangicTarihi"}, this))
//       ...                                 // saved: r now holds the saved template
//
// The canvas is in the middle with rulers, the field list on the left, the
// properties of the selection on the right, the mouse position in mm and
// the selection in the status bar. Saving writes the template file and loads
// it into the report, so the next print uses it. Closing with unsaved
// changes asks "Değişiklikler kaydedilsin mi?". A template file that cannot
// be read is named with the reason as the window opens; the design starts
// from an empty report, and "Kaydet" asks before it writes over that file
// ("Hayır" leads to "Farklı Kaydet").

#include "DesignDocument.h"
#include "PreparedReport.h"

#include <QDialog>
#include <QMessageBox>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMainWindow;
class QScrollArea;

namespace report {

class DesignCanvas;
class FieldPicker;
class PropertyPanel;
class Report;

class ReportDesigner : public QDialog
{
    Q_OBJECT
public:
    // Stand-ins for the questions the window asks, for tests; unset, the
    // usual dialogs come up.
    // The path "Farklı Kaydet..." writes; empty cancels.
    static inline std::function<QString()> saveAsChooser;
    // The answer to "Değişiklikler kaydedilsin mi?": Yes, No or Cancel.
    static inline std::function<QMessageBox::StandardButton()> closeQuestion;
    // Shows an error message (a save that failed, a report that cannot be prepared).
    static inline std::function<void(const QString &message)> errorShown;
    // Shows the prepared pages of "Önizleme".
    static inline std::function<void(PreparedReport &pages)> previewShown;
    // Asks for a new data band's dataset ("Veri Bandı", `choices`: the bound
    // names) or a new group's expression ("Grup"); no value cancels.
    static inline std::function<std::optional<QString>(const QString &title, const QString &label,
                                                       const QStringList &choices)>
        textAsked;

    // `variables`: the names the report's variables hook answers. `saveTo`
    // names the file "Kaydet" writes when that is not the file the report
    // was read from (a template shipped in a folder the user cannot write).
    ReportDesigner(Report &report, const QStringList &variables, QWidget *parent = nullptr, const QString &saveTo = {});
    ~ReportDesigner() override;

    // Opens the designer modally; true when anything was saved.
    static bool run(Report &report, const QStringList &variables, QWidget *parent = nullptr, const QString &saveTo = {});

    DesignDocument *document() { return &m_doc; }
    DesignCanvas *canvas() const { return m_canvas; }
    PropertyPanel *propertyPanel() const { return m_panel; }
    FieldPicker *fieldPicker() const { return m_picker; }
    // The menu command with this text ("Kaydet", "Sola Hizala" ...); null when none.
    QAction *action(const QString &text) const;
    bool savedAnything() const { return m_saved; }

    bool save();
    bool saveAs();
    void preview();
    // Puts a field or variable into the text being edited (in place or in
    // the property panel), else at the end of the one selected text, else
    // as a new text in the current band.
    void insertExpression(const QString &expression);

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void buildMenus();
    void addBand(BandKind kind);
    std::optional<QString> askDataset();
    std::optional<QString> askGroupExpression(const QString &dataset);
    bool saveTo(const QString &path);
    void showError(const QString &message);
    void updateTitle();
    void updateStatus();
    QAction *add(QMenu *menu, const QString &text, const QKeySequence &key, const std::function<void()> &slot);

    Report &m_report;
    DesignDocument m_doc;
    QMainWindow *m_main;
    QScrollArea *m_scroll;
    DesignCanvas *m_canvas;
    PropertyPanel *m_panel;
    FieldPicker *m_picker;
    QLabel *m_mouseLabel, *m_selectionLabel;
    // A template file that exists but could not be read: the designer starts
    // from an empty report and writes over the file only when the user agrees.
    QString m_unreadableFile;
    QString m_unreadableReason;
    bool m_saved = false;
    bool m_panelTextActive = false;
    bool m_shownOnce = false;
};

} // namespace report
