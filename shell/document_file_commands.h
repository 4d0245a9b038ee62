// File Save, Save As and Close of the active machine window's document: the
// document's own commands on the route, after the document's run commands.
#pragma once

#include <QString>

#include "platform/command_target.h"

class CMainFrame;
class COrvelApp;
class COrvelDoc;

class CDocumentFileCommands : public CommandTarget {
public:
    CDocumentFileCommands(CMainFrame& frame, COrvelApp& app);

    // Save writes the memory image to the document's file; a document without
    // one asks for a name as Save As does. true when the image was written.
    bool OnFileSave();
    bool OnFileSaveAs();
    void OnFileClose();

private:
    bool SaveTo(COrvelDoc& doc, const QString& path);

    CMainFrame& m_frame;
    COrvelApp& m_app;
};
