// The registers, memory and stack views in the real program's machine window,
// driven by key events through the key table and the command route.
#include "data_view_fixture.h"
#include "tests/shell/app_test_support.h"
#include "views/memory_view.h"
#include "views/pane_factory.h"
#include "views/registers_view.h"
#include "views/stack_view.h"

namespace {

class DataViewsInTheWindow : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(m_started);
        CChildFrame::SetPaneFactory(CreateMachinePane);
        New();
        m_doc = Active()->GetDocument();
        ASSERT_NE(m_doc, nullptr);
    }
    template <class View>
    View* Pane(int index) const {
        auto* view = dynamic_cast<View*>(Active()->GetPane(index));
        EXPECT_NE(view, nullptr) << "pane " << index;
        return view;
    }
    COrvelDoc* m_doc = nullptr;
};

TEST_F(DataViewsInTheWindow, EachPaneIsItsView) {
    Pane<CMemoryView>(kPaneMemoryUpper);
    Pane<CMemoryView>(kPaneMemoryLower);
    Pane<CRegistersView>(kPaneRegisters);
    Pane<CStackView>(kPaneStackUpper);
    Pane<CStackView>(kPaneStackLower);
}

TEST_F(DataViewsInTheWindow, ArrowsThenADigitTypeAByteIntoMemory) {
    auto* memory = Pane<CMemoryView>(kPaneMemoryLower);
    ASSERT_NE(memory, nullptr);
    FocusPane(kPaneMemoryLower);
    memory->SetPosition(0x3000, 0);
    QTest::keyClick(memory, Qt::Key_Right);
    QTest::keyClick(memory, Qt::Key_Down);
    EXPECT_EQ(memory->Position().CursorAddress(), 0x3011);
    // The active pane draws its cursor in the active pair.
    EXPECT_EQ(memory->CursorBack(), m_doc->m_colors.crCursorBack);
    PromptAnswer answer("bh");
    QTest::keyClick(memory, Qt::Key_A);
    EXPECT_EQ(answer.prefilled, "a");
    EXPECT_EQ(Peek(*m_doc, 0x3011), 0xAB);
    // The other memory pane kept its own position and the inactive pair.
    auto* upper = Pane<CMemoryView>(kPaneMemoryUpper);
    EXPECT_EQ(upper->Position().CursorAddress(), 0x0000);
    EXPECT_EQ(upper->CursorBack(), m_doc->m_colors.crInactiveCursorBack);
}

TEST_F(DataViewsInTheWindow, TraceIntoAnLxiSpBringsSpToTheStackViewsFirstRow) {
    {
        MachineLock lock = m_doc->LockMachine();
        CMemory& memory = lock.Machine().m_memory;
        memory.PokeByte(0x0000, 0x31);  // LXI SP,8000h
        memory.PokeByte(0x0001, 0x00);
        memory.PokeByte(0x0002, 0x80);
    }
    auto* stack = Pane<CStackView>(kPaneStackUpper);
    ASSERT_NE(stack, nullptr);
    FocusPane(kPaneStackUpper);
    QTest::keyClick(stack, Qt::Key_F7);
    EXPECT_EQ(stack->Position().RowAddress(0), 0x8000);
    EXPECT_EQ(Pane<CStackView>(kPaneStackLower)->Position().RowAddress(0), 0x8000);
    // A word typed on that row: low byte at 8000h, high byte at 8001h.
    PromptAnswer answer("234h");
    QTest::keyClick(stack, Qt::Key_1);
    EXPECT_EQ(answer.prefilled, "1");
    EXPECT_EQ(Peek(*m_doc, 0x8000), 0x34);
    EXPECT_EQ(Peek(*m_doc, 0x8001), 0x12);
}

}  // namespace
