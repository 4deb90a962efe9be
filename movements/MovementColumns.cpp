/*
 * Builds the movement grids' columns in design order and band, and reads the custom field
 * captions. movementColumns lays out the left band (date with a row-count summary, the ID, the
 * place icon, and optionally the account title), then the middle band. It ends with the amount and
 * the side icon in the right band. addEditors then attaches in-place editors by field name, so it
 * runs only after every column exists. applyCustomFieldCaptions renames the OZEL_KOD columns from
 * the definitions record.
 */
#include "MovementColumns.h"

#include "ColumnSamples.h"
#include "DataGrid.h"
#include "Db.h"
#include "MovementIcons.h"
#include "RecentLists.h"
#include "RecentValueEdit.h"
#include "TFrm_Cari_Islem.h"
#include "TFrm_DataModule.h"

namespace movements {

namespace {

// A recent-value editor that offers list `number` (10 rows at a time) without changing it.
std::function<QWidget *(QWidget *)> recentEditor(int number)
{
    // Each editor the factory makes loads the list file again, so it offers the list as the file
    // holds it when the cell is edited.
    return [number](QWidget *parent) -> QWidget * {
        auto *edit = new ui::RecentValueEdit(parent);
        edit->setListReadOnly(true);
        edit->loadFromFile(recentListFile(number));
        edit->comboBox()->setMaxVisibleItems(10);
        return edit;
    };
}

// The editors of the cells the movements page lets the user change in place.
void addEditors(QVector<grid::Column> &columns)
{
    // Field-to-list pairs; a column takes the factory of the pair whose field equals its own, and
    // any other column keeps its factory.
    const std::pair<const char *, int> recent[] = {{"ACIKLAMA", MruAciklama},
                                                   {"BANKA", MruBanka},
                                                   {"HESAP_SAHIBI", MruHesapSahibi},
                                                   {"BIRIM", MruBirim}};
    for (grid::Column &c : columns) {
        for (const auto &[field, number] : recent) {
            if (c.field == QLatin1String(field))
                c.editorFactory = recentEditor(number);
        }
        // This chain is separate from the recent-value match above, so a column can get both a
        // recent editor and a pick list or read-only flag.
        if (c.field == QLatin1String("EVRAK_TIPI"))
            c.pickList = TFrm_Cari_Islem::documentKinds();
        else if (c.field == QLatin1String("KENDI_CIRO"))
            c.pickList = {QStringLiteral("KENDİ"), QStringLiteral("CİRO")};
        else if (c.field == QLatin1String("BORC_ALACAK"))
            c.pickList = {QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("-")};
        // The account's title comes from the join, and the side amounts follow the amount and side.
        else if (c.field == QLatin1String("UNVANI") || c.field == QLatin1String("BORC_TUTAR") ||
                 c.field == QLatin1String("ALACAK_TUTAR"))
            c.readOnly = true;
    }
}

} // namespace

QVector<grid::Column> movementColumns(bool withAccountTitle, bool withEditors)
{
    using grid::Band;
    // The band defaults to Middle, so only the left and right band columns name one.
    auto col = [](const char *field, const QString &caption, int width, Band band = Band::Middle) {
        return grid::Column(QString::fromLatin1(field), caption, width, band);
    };
    // Captures col by reference and sets only the display format; the column still starts in the
    // middle band.
    auto number = [&](const char *field, const QString &caption, int width, const QString &format) {
        grid::Column c = col(field, caption, width);
        c.displayFormat = format;
        return c;
    };

    QVector<grid::Column> columns;
    // The date column carries the footer's row count, shown with the ",0" format.
    grid::Column date = col("TARIH", QStringLiteral("Tarih"), kDateWidth, Band::Left);
    date.summary = grid::Summary::Count;
    date.summaryFormat = QStringLiteral(",0");
    columns << date;
    // Unlike the others, the ID column is built through the constructor directly, with a fifth
    // argument of false.
    columns << grid::Column(QStringLiteral("ID"), QStringLiteral("ID"), 50, Band::Left, false);
    grid::Column place = col("ISLEM_YERI", QStringLiteral(" "), 23, Band::Left);
    place.focusable = false;
    place.filterable = false;
    place.alignment = Qt::AlignCenter;
    place.iconProvider = [](const QVariant &v) { return placeIcon(v.toString()); };
    // The empty text keeps the stored place code from showing beside its icon.
    place.textProvider = [](const QVariant &) { return QString(); };
    columns << place;
    if (withAccountTitle)
        columns << col("UNVANI", QStringLiteral("Cari Ünvanı"), 185, Band::Left);

    columns << col("ACIKLAMA", QStringLiteral("Açıklama"), 200);
    grid::Column kind = col("EVRAK_TIPI", QStringLiteral("İşlem Şekli"), 115);
    kind.iconProvider = [](const QVariant &v) { return kindIcon(v.toString()); };
    kind.textProvider = [](const QVariant &v) {
        const QString text = v.toString();
        // A kind outside the list shows as an ellipsis, as the list editor would.
        return v.isNull() || TFrm_Cari_Islem::documentKinds().contains(text) ? text : QStringLiteral("...");
    };
    columns << kind;
    grid::Column documentNo = col("EVRAK_NO", QStringLiteral("Evrak No"), 110);
    documentNo.filterable = false;
    documentNo.typicalText = data::samples::kDocumentNo;
    columns << documentNo;
    columns << col("VADE_TARIHI", QStringLiteral("Vade Tarihi"), kDateWidth);
    // VADE and VADE_GECEN take no focus; qstrcmp picks the caption for each name.
    for (const char *computed : {"VADE", "VADE_GECEN"}) {
        grid::Column c = col(computed, QString::fromUtf8(qstrcmp(computed, "VADE") == 0 ? "Vade" : "Geçen Vade"), 65);
        c.focusable = false;
        columns << c;
    }
    // The captions "Özel Kod 1-3" stay until applyCustomFieldCaptions replaces them.
    for (int i = 1; i <= 3; ++i) {
        grid::Column c(QStringLiteral("OZEL_KOD_%1").arg(i), QStringLiteral("Özel Kod %1").arg(i), 120);
        columns << c;
    }
    columns << col("KENDI_CIRO", QStringLiteral("Kendi / Ciro"), 80) << col("CIRO_EDEN", QStringLiteral("Ciro Eden"), 200)
            << col("BANKA", QStringLiteral("Banka Adı"), 130) << col("SUBE", QStringLiteral("Banka Şubesi"), 164)
            << col("HESAP_NO", QStringLiteral("Hesap No"), 124) << col("HESAP_SAHIBI", QStringLiteral("Hesap Sahibi"), 200)
            << number("MIKTAR", QStringLiteral("Miktar"), 80, kQuantityFormat) << col("BIRIM", QStringLiteral("Birim"), 65)
            << number("BIRIM_FIYAT", QStringLiteral("Birim Fiyat"), 80, kQuantityFormat);
    for (const char *side : {"BORC_TUTAR", "ALACAK_TUTAR"}) {
        grid::Column c = number(side, QString::fromUtf8(qstrcmp(side, "BORC_TUTAR") == 0 ? "Borç Tutar" : "Alacak Tutar"),
                                85, kMoneyFormat);
        // The side amounts are built but hidden at first.
        c.visible = false;
        columns << c;
    }
    grid::Column amount = number("TUTAR", QStringLiteral("İşlem Tutarı"), 85, kMoneyFormat);
    // TUTAR is built in the middle band by number, then moved to the right band.
    amount.band = Band::Right;
    amount.filterable = false;
    columns << amount;
    grid::Column side = col("BORC_ALACAK", QStringLiteral(" "), 35, Band::Right);
    side.alignment = Qt::AlignCenter;
    side.filterable = false;
    side.iconProvider = [](const QVariant &v) { return sideIcon(v.toString()); };
    side.textProvider = [](const QVariant &) { return QString(); };
    columns << side;
    // Editors come last so that addEditors also sees UNVANI when it was added.
    if (withEditors)
        addEditors(columns);
    return columns;
}

QString customFieldCaption(int n)
{
    db::Dataset *definitions = Frm_DataModule->Tbl_Tanimlar;
    // Without an open, non-empty definitions record the caption is an empty string.
    if (!definitions->isActive() || definitions->isEmpty())
        return {};
    return definitions->field(QStringLiteral("CARI_HAREKET_OZEL_ALAN_%1").arg(n)).asString();
}

void applyCustomFieldCaptions(grid::DataGrid *grid)
{
    // With no definitions record, each of the three columns gets an empty caption.
    for (int n = 1; n <= 3; ++n)
        grid->setColumnCaption(QStringLiteral("OZEL_KOD_%1").arg(n), customFieldCaption(n));
}

} // namespace movements
