#pragma once
// What the program has done by the time a user opens a page or window after
// signing in: the main window read the definitions and showed the home page
// (today's due movements). Screens measured after this are not the process's
// first windows, and their connection has read the schema already, as in use.

#include "BenchSupport.h"
#include "HomePage.h"
#include "TFrm_DataModule.h"

namespace bench {

inline void startSessionAsAfterSignIn(TFrm_DataModule &module)
{
    module.Tbl_Tanimlar->open();
    HomePage home;
    home.show();
    home.pageShow(false);
    paintNow(&home);
    home.pageLeave(false);
}

} // namespace bench
