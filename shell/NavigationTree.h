#pragma once
// The navigation tree of the home page. Every node carries a command number
// (see TFRMANAFORM::runCommand); headings carry kHeading and do nothing. The
// tree is read-only, keeps its selection visible without focus, and reports
// Enter as enterPressed() so the window can run the selected node's command.

#include <QTreeWidget>

class NavigationTree : public QTreeWidget
{
    Q_OBJECT
public:
    static constexpr int kCommandRole = Qt::UserRole + 1;
    static constexpr int kHeading = -1;

    // The command numbers of the nodes.
    enum Command {
        CmdAccounts = 0,
        CmdMovements = 1,
        CmdCompanies = 2,
        CmdUsers = 3,
        CmdWebSite = 4,
        CmdMail = 5,
        CmdHelpRequest = 6,
        CmdAbout = 7,
        CmdProgramFolder = 8,
        CmdExit = 9,
        CmdDefinitions = 10,
        CmdBackup = 11,
        CmdRestore = 12,
        CmdPortfolio = 13,
        CmdEFaturaAl = 14,
        CmdEFaturaGonder = 15,
    };

    explicit NavigationTree(QWidget *parent = nullptr);

    // kHeading for a heading or no node.
    static int commandOf(const QTreeWidgetItem *item);
    int selectedCommand() const;
    // The first node with exactly this text, or null.
    QTreeWidgetItem *node(const QString &text) const;

    // The width that shows every entry whole with everything expanded.
    int contentWidth();

    // The home position: everything expanded, "Cari Hesaplar" selected, the focus here.
    void showHome();

Q_SIGNALS:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
};
