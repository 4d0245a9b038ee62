/*
 * Checks three things about a document. It notifies its views in the order they were added and
 * skips the view that sent the change. It drops a view that is destroyed, and a destroyed document
 * clears each remaining view's back-pointer. It takes its title from the file name of its path.
 */
#include "platform/document_base.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {
struct RecordingView : DocumentView {
    explicit RecordingView(std::string* log, char name) : log(log), name(name) {}
    void OnUpdate(DocumentView*) override { *log += name; }
    std::string* log;
    char name;
};

TEST(DocumentBase, UpdatesEveryViewButTheSenderInOrder) {
    std::string log;
    DocumentBase doc;
    RecordingView a(&log, 'a'), b(&log, 'b'), c(&log, 'c');
    doc.AddView(&a);
    doc.AddView(&b);
    doc.AddView(&c);
    doc.UpdateAllViews();
    doc.UpdateAllViews(&b);
    // The first update gives "abc". The second gives "ac" because b sent it.
    EXPECT_EQ(log, "abcac");
    EXPECT_EQ(a.GetDocumentBase(), &doc);
}

TEST(DocumentBase, AViewThatGoesLeavesItsDocumentAndADocumentThatGoesLeavesItsViews) {
    std::string log;
    auto doc = std::make_unique<DocumentBase>();
    RecordingView kept(&log, 'k');
    doc->AddView(&kept);
    {
        RecordingView gone(&log, 'g');
        doc->AddView(&gone);
    }
    doc->UpdateAllViews();
    // The view g was destroyed inside the block and left the document, so only k hears the update.
    EXPECT_EQ(log, "k");
    doc.reset();
    EXPECT_EQ(kept.GetDocumentBase(), nullptr);
}

TEST(DocumentBase, APathGivesTheTitleItsFileName) {
    DocumentBase doc;
    QString announced;
    QObject::connect(&doc, &DocumentBase::TitleChanged, [&](const QString& t) { announced = t; });
    doc.SetTitle("Machine1");
    EXPECT_EQ(announced, "Machine1");
    doc.SetPathName("/tmp/some/where/demo.bin");
    EXPECT_EQ(doc.GetTitle(), "demo.bin");
    EXPECT_EQ(doc.GetPathName(), "/tmp/some/where/demo.bin");
}
}  // namespace
