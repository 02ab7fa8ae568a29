// DragItem: walking the items of a drag and telling which carry files.
#include "files/DragItem.h"

#include <QMimeData>

#include <gtest/gtest.h>

using namespace Tandor;

namespace {

TEST(DragItemTest, WalksTheItemsInOrder)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")),
                  QUrl(QStringLiteral("https://example.org/x")),
                  QUrl::fromLocalFile(QStringLiteral("/tmp/c"))});
    // A new item already stands on the first entry, so next is called only to reach the second.
    DragItem item(&mime);
    EXPECT_TRUE(item.carriesFile());
    EXPECT_EQ(item.file(), QStringLiteral("/tmp/a b.txt"));
    ASSERT_TRUE(item.next());
    // A web address still takes its place in the walk, but it has no local file and so yields an
    // empty name.
    EXPECT_FALSE(item.carriesFile());
    EXPECT_TRUE(item.file().isEmpty());
    ASSERT_TRUE(item.next());
    EXPECT_EQ(item.file(), QStringLiteral("/tmp/c"));
    EXPECT_FALSE(item.next());
    EXPECT_FALSE(item.carriesFile());
    // Going past the end is repeatable: next keeps answering false.
    EXPECT_FALSE(item.next());
}

TEST(DragItemTest, TextWithoutFilesCarriesNone)
{
    QMimeData mime;
    mime.setText(QStringLiteral("/tmp/a.txt"));
    DragItem item(&mime);
    // A path given as plain text is not a URL entry and does not count as a file.
    EXPECT_FALSE(item.carriesFile());
    EXPECT_FALSE(item.next());
    DragItem none(static_cast<const QMimeData *>(nullptr));
    EXPECT_FALSE(none.carriesFile());
}

// The items are the drag item's own: they outlive the drag's data.
TEST(DragItemTest, OutlivesTheDragData)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a"))});
    DragItem item(mime.get());
    // Destroys the data while the item lives, so the next line would read freed memory if the item
    // had kept only the pointer.
    mime.reset();
    EXPECT_EQ(item.file(), QStringLiteral("/tmp/a"));
}

} // namespace
