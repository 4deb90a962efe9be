/*
 * Builds a read-only panel of two caption grids, one for telephones and one for totals, and keeps
 * it in step with an account dataset. setDataset connects the dataset's open, close, scroll, post,
 * cancel and refresh signals to refresh(). refresh() fills the optional title and passes the value
 * labels to showAccountValues. Other windows call showAccountValues with their own labels.
 */
#include "AccountPanel.h"

#include "Db.h"
#include "NumberFormat.h"
#include "TFrm_Cari_Islem.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace movements {
namespace {

const QString kTotalFormat = QStringLiteral(",0.00 ;-,0.00 ");

// Each pair becomes one row: the caption in column 0 and the value label in column 1, which takes
// the spare width. Adding the labels to the grid's layout reparents them to the grid.
QWidget *captionGrid(const std::initializer_list<std::pair<const char16_t *, QLabel *>> &rows)
{
    auto *grid = new QFrame;
    grid->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->setVerticalSpacing(1);
    int r = 0;
    for (const auto &[caption, value] : rows) {
        auto *label = new QLabel(QString::fromUtf16(caption));
        // A monospace caption font keeps the space-padded colons lined up.
        label->setStyleSheet(QStringLiteral("font-family: monospace;"));
        layout->addWidget(label, r, 0);
        layout->addWidget(value, r++, 1);
    }
    layout->setColumnStretch(1, 1);
    // Display only: nothing in it takes the focus or a click.
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setAttribute(Qt::WA_TransparentForMouseEvents);
    return grid;
}

// With a colour, the label is right-aligned, bold and coloured; without one, it stays a plain
// label.
QLabel *valueLabel(const char *name, const QString &colour = {})
{
    auto *label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    if (!colour.isEmpty()) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(colour));
    }
    return label;
}

} // namespace

AccountPanel::AccountPanel(bool withTitle, QWidget *parent) : QFrame(parent)
{
    // Object names match the dataset field names that each label shows.
    setObjectName(QStringLiteral("accountPanel"));
    lblTel1 = valueLabel("TEL_NO_1");
    lblTel2 = valueLabel("TEL_NO_2");
    lblFaks = valueLabel("FAKS_NO");
    lblGsm = valueLabel("GSM_NO");
    lblAlacak = valueLabel("TOPLAM_ALACAK", QStringLiteral("blue"));
    lblBorc = valueLabel("TOPLAM_BORC", QStringLiteral("red"));
    lblBakiye = valueLabel("TOPLAM_BAKIYE", QStringLiteral("green"));
    lblBakiyeDurum = valueLabel("BAKIYE_DURUM");
    // The balance state has no colour, so it is given right alignment here to line up with the
    // totals.
    lblBakiyeDurum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    phoneGrid = captionGrid({{u"Telefon 1 :", lblTel1}, {u"Telefon 2 :", lblTel2}, {u"Faks No   :", lblFaks},
                             {u"Gsm No    :", lblGsm}});
    balanceGrid = captionGrid({{u"Alacağı :", lblAlacak}, {u"Borcu :", lblBorc}, {u"Bakiye :", lblBakiye},
                               {u"Bakiye Durum :", lblBakiyeDurum}});
    phoneGrid->setMinimumWidth(230);
    balanceGrid->setMinimumWidth(240);

    auto *grids = new QHBoxLayout;
    grids->setSpacing(8);
    grids->addWidget(phoneGrid);
    grids->addWidget(balanceGrid);
    grids->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // Without a title, lblUnvani stays null, and refresh checks for that.
    if (withTitle) {
        lblUnvani = valueLabel("UNVANI");
        lblUnvani->setStyleSheet(QStringLiteral("color: maroon; font-size: 13pt; font-weight: bold;"));
        layout->addWidget(lblUnvani);
    }
    layout->addLayout(grids);
}

void AccountPanel::setDataset(db::Dataset *account)
{
    // The old connections are cut first so that an earlier dataset no longer refreshes this panel.
    // A null dataset clears every label.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    // m_account is a QPointer, so a dataset deleted later reads as null and the panel shows
    // nothing.
    m_account = account;
    if (account) {
        for (auto signal : {&db::Dataset::afterOpen, &db::Dataset::afterClose, &db::Dataset::afterScroll,
                            &db::Dataset::afterPost, &db::Dataset::afterCancel, &db::Dataset::afterRefresh})
            m_connections << connect(account, signal, this, &AccountPanel::refresh);
    }
    refresh();
}

// "has" needs an active, non-empty dataset; otherwise every label is set to an empty string.
void showAccountValues(db::Dataset *account, const AccountLabels &labels)
{
    const bool has = account && account->isActive() && !account->isEmpty();
    auto text = [&](const char *field) { return has ? account->field(QString::fromLatin1(field)).asString() : QString(); };
    // A total not read yet (the card shows before them) stays empty rather than a false 0,00.
    auto total = [&](const char *field) {
        if (!has)
            return QString();
        const db::Field value = account->field(QString::fromLatin1(field));
        return value.isNull() ? QString() : ui::formatNumber(value.asDecimal(), kTotalFormat);
    };
    labels.tel1->setText(text("TEL_NO_1"));
    labels.tel2->setText(text("TEL_NO_2"));
    labels.faks->setText(text("FAKS_NO"));
    labels.gsm->setText(text("GSM_NO"));
    labels.alacak->setText(total("TOPLAM_ALACAK"));
    labels.borc->setText(total("TOPLAM_BORC"));
    labels.bakiye->setText(total("TOPLAM_BAKIYE"));
    // The stored balance state is shown through TFrm_Cari_Islem::balanceStateText rather than as
    // raw text.
    labels.bakiyeDurum->setText(has ? TFrm_Cari_Islem::balanceStateText(text("BAKIYE_DURUM")) : QString());
}

void AccountPanel::refresh()
{
    const bool has = m_account && m_account->isActive() && !m_account->isEmpty();
    if (lblUnvani)
        lblUnvani->setText(has ? m_account->field(QStringLiteral("UNVANI")).asString() : QString());
    showAccountValues(m_account, {lblTel1, lblTel2, lblFaks, lblGsm, lblAlacak, lblBorc, lblBakiye, lblBakiyeDurum});
}

} // namespace movements
