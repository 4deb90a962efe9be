#pragma once
// The pictures of the main window: the large bar buttons, the tree node
// icons (numbered in node order) and the program icon. They are drawn
// with QPainter on a 24 x 24 grid and scaled to whatever size is asked for,
// so they stay sharp at 16, 24 or 48 pixels and need no image files.

#include <QIcon>

class ShellIcons
{
public:
    static constexpr int kTreeNodeCount = 19;

    static QIcon home();
    static QIcon accounts();
    static QIcon movements();
    static QIcon exitDoor();
    // 0 to kTreeNodeCount - 1; anything else gives an empty icon.
    static QIcon treeNode(int index);
    static QIcon program();
};
