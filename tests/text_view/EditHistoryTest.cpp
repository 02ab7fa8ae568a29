#include "text_view/EditHistory.h"

#include <gtest/gtest.h>

namespace Tandor {
namespace {

using Kind = EditHistory::Kind;

TEST(EditHistory, RunsOfOneKindAreOneStep)
{
    EditHistory history;
    history.record({0, "", "a", 0, 0}, Kind::Typing);
    history.record({1, "", "b", 1, 1}, Kind::Typing);
    // Typing elsewhere starts a new step, as does a line ending typed.
    history.record({5, "", "c", 2, 2}, Kind::Typing);
    history.record({6, "", "\n", 6, 6}, Kind::Typing);
    history.record({7, "", "d", 7, 7}, Kind::Typing);
    // Backspaces in a run: the step's removed text reads forwards.
    history.record({3, "y", "", 4, 4}, Kind::Backspace);
    history.record({2, "x", "", 3, 3}, Kind::Backspace);

    auto step = history.takeUndo();
    ASSERT_EQ(step.size(), 1u);
    EXPECT_EQ(step[0].position, 2);
    EXPECT_EQ(step[0].removed, "xy");
    EXPECT_EQ(step[0].caretBefore, 4);
    step = history.takeUndo();
    EXPECT_EQ(step[0].inserted, "d");
    step = history.takeUndo();
    EXPECT_EQ(step[0].inserted, "c\n");
    step = history.takeUndo();
    EXPECT_EQ(step[0].inserted, "ab");
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.takeRedo()[0].inserted, "ab");
    // A new edit drops what could be redone.
    history.record({0, "", "z", 0, 0}, Kind::Other);
    EXPECT_FALSE(history.canRedo());
}

TEST(EditHistory, AStepHoldsEverythingMadeInIt)
{
    EditHistory history;
    history.record({0, "", "a", 0, 0}, Kind::Typing);
    history.beginStep();
    history.record({0, "a", "", 1, 0}, Kind::Other);
    history.record({3, "", "a", 0, 0}, Kind::Other);
    history.endStep();
    history.record({4, "", "b", 4, 4}, Kind::Typing);
    EXPECT_EQ(history.takeUndo().size(), 1u);
    EXPECT_EQ(history.takeUndo().size(), 2u);
    EXPECT_EQ(history.takeUndo().size(), 1u);
}

// The clean state is the text as it last came whole: edits leave it, undoing them returns to it,
// and once an edit is made after undoing past it, it cannot come back.
TEST(EditHistory, TheCleanStateIsTheTextAsItCameWhole)
{
    EditHistory history;
    EXPECT_TRUE(history.isClean());
    history.record({0, "", "a", 0, 0}, Kind::Typing);
    EXPECT_FALSE(history.isClean());
    history.takeUndo();
    EXPECT_TRUE(history.isClean());
    history.takeRedo();
    EXPECT_FALSE(history.isClean());

    // A replacement of the whole text is a step of its own, after which the text is clean.
    history.recordReplacement({TextStore(u"edited"), nullptr}, 1, 0);
    EXPECT_TRUE(history.isClean());
    EXPECT_TRUE(history.undoesReplacement());
    history.record({0, "", "b", 0, 0}, Kind::Typing);
    EXPECT_FALSE(history.isClean());
    EXPECT_FALSE(history.undoesReplacement());
    history.takeUndo();
    EXPECT_TRUE(history.isClean());
    const auto step = history.takeUndo();
    ASSERT_EQ(step.size(), 1u);
    ASSERT_TRUE(step[0].otherText);
    EXPECT_EQ(step[0].otherText->text.toString(), "edited");
    EXPECT_EQ(step[0].caretBefore, 1);
    EXPECT_FALSE(history.isClean());
    // Typing here drops the redo, and the clean state with it.
    history.record({0, "", "c", 0, 0}, Kind::Typing);
    history.takeUndo();
    EXPECT_FALSE(history.isClean());
    history.clear();
    EXPECT_TRUE(history.isClean());
}

} // namespace
} // namespace Tandor
