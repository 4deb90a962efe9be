/*
 * Recorders nest like a stack: each one remembers the previously active recorder and restores it
 * when destroyed.
 */
#include "ShellRecorder.h"

namespace ui {

namespace {
ShellRecorder *g_active = nullptr;
}

ShellRecorder::ShellRecorder() : m_previous(g_active)
{
    g_active = this;
}

ShellRecorder::~ShellRecorder()
{
    g_active = m_previous;
}

ShellRecorder *ShellRecorder::active()
{
    return g_active;
}

} // namespace ui
