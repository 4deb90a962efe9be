/*
 * Shared page step: post the grid's pending row or cancel it when the post fails, then commit the
 * transaction retaining its context.
 */
#include "MainPage.h"

#include "DataGrid.h"
#include "Db.h"
#include "TFrm_DataModule.h"

void MainPage::keepInPlaceEdits(grid::DataGrid *grid)
{
    db::Dataset *dataset = grid->dataset();
    if (!dataset || !dataset->isActive())
        return;
    if (!grid->postEdits())
        dataset->cancel();
    Frm_DataModule->IBTransaction->commitRetaining();
}
