// The Linux recycle bin: files land in the home trash of the test's temporary home with a
// record a file manager can restore them from.

#include <gtest/gtest.h>

#include "platform/Trash.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace
{
/** Makes a folder refuse changes to its entries: read-only for a normal user, immutable for
    root (who ignores permissions). False when neither is possible here. */
bool lockFolder (const juce::File& folder, bool shouldLock)
{
    // A normal user can lock the folder through its permissions. Root ignores those, so for root
    // the folder's immutable attribute is set with ioctl instead.
    if (::geteuid() != 0)
        return folder.setReadOnly (shouldLock, false);

    const auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);

    if (fd < 0)
        return false;

    int flags = 0;
    // The current flags are read first so that only the immutable bit changes. ok stays false once
    // either ioctl fails, and the descriptor is closed in every case after the open.
    auto ok = ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = shouldLock ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close (fd);
    return ok;
}

class Trash : public ::testing::Test
{
protected:
    void SetUp() override
    {
        trash = vornel::platform::getHomeTrashFolder();
        // The trash must lie under /tmp/, so deleteRecursively here and in TearDown can only touch
        // a temporary home, never a real user's trash.
        ASSERT_TRUE (trash.getFullPathName().startsWith ("/tmp/")) << "the test home must hold the trash";
        trash.deleteRecursively();
        // The blank in the folder name makes the recorded Path show percent encoding.
        work = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("trash test");
        work.deleteRecursively();
        ASSERT_TRUE (work.createDirectory());
    }

    void TearDown() override
    {
        trash.deleteRecursively();
        work.deleteRecursively();
    }

    juce::File makeFile (const juce::String& name, const juce::String& content)
    {
        auto file = work.getChildFile (name);
        file.replaceWithText (content);
        return file;
    }

    /** The record's lines as key=value pairs. */
    static juce::StringPairArray readRecord (const juce::File& info)
    {
        juce::StringArray lines;
        lines.addLines (info.loadFileAsString());
        juce::StringPairArray pairs;

        // Each line is split at its first "=", so a value that itself contains "=" stays whole.
        for (const auto& line : lines)
            if (line.contains ("="))
                pairs.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));

        // The record must open with the "[Trash Info]" header.
        EXPECT_EQ (lines[0], "[Trash Info]");
        return pairs;
    }

    juce::File trash, work;
};
} // namespace

TEST (TrashPath, PercentEncodesAllButPlainCharacters)
{
    using vornel::platform::percentEncodePath;
    // Letters, digits, "/" and "-_.~" are kept. Every other byte becomes an upper-case %XX triple,
    // "%" itself included, and multi-byte characters become one triple per byte.
    EXPECT_EQ (percentEncodePath ("/home/a/Presets/User/My Echo (2).qzp"), "/home/a/Presets/User/My%20Echo%20%282%29.qzp");
    EXPECT_EQ (percentEncodePath ("/x/a-b_c.d~e"), "/x/a-b_c.d~e");
    EXPECT_EQ (percentEncodePath (juce::String::fromUTF8 ("/x/\xc3\xa9%#?")), "/x/%C3%A9%25%23%3F");
}

TEST_F (Trash, MovesTheFileWithARestorableRecord)
{
    const auto file = makeFile ("Warm Tape.qzp", "preset body");
    // The time is taken before the move, so a minute that rolls over during the move still matches
    // one of the two times compared below.
    const auto before = juce::Time::getCurrentTime();

    ASSERT_TRUE (vornel::platform::moveToTrash (file));

    EXPECT_FALSE (file.exists());
    const auto moved = trash.getChildFile ("files/Warm Tape.qzp");
    EXPECT_EQ (moved.loadFileAsString(), "preset body");

    const auto record = readRecord (trash.getChildFile ("info/Warm Tape.qzp.trashinfo"));
    // Decoded, the Path must equal the original absolute path.
    EXPECT_EQ (juce::URL::removeEscapeChars (record["Path"]), file.getFullPathName());
    EXPECT_TRUE (record["Path"].contains ("trash%20test/Warm%20Tape.qzp"));

    // DeletionDate is local time, to the second.
    const auto date = record["DeletionDate"];
    // 19 characters means date and time to the second with no time zone suffix.
    ASSERT_EQ (date.length(), 19) << date;
    EXPECT_TRUE (date.substring (0, 16) == before.formatted ("%Y-%m-%dT%H:%M")
                 || date.substring (0, 16) == juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M")) << date;
    EXPECT_EQ (date[10], 'T');
}

TEST_F (Trash, SameNamesGetFreshNamesAndKeepTheirOwnRecords)
{
    // A repeated name gets a number before its extension. ".2" is free after the first file, so
    // the second copy is stored as Echo.2.qzp.
    ASSERT_TRUE (vornel::platform::moveToTrash (makeFile ("Echo.qzp", "first")));
    ASSERT_TRUE (vornel::platform::moveToTrash (makeFile ("Echo.qzp", "second")));

    // A leftover record without its file must not be taken over either.
    trash.getChildFile ("info/Echo.3.qzp.trashinfo").replaceWithText ("[Trash Info]\n");
    // ".3" is taken by the stray record, so the third copy skips to ".4" rather than reusing that
    // record.
    ASSERT_TRUE (vornel::platform::moveToTrash (makeFile ("Echo.qzp", "third")));

    EXPECT_EQ (trash.getChildFile ("files/Echo.qzp").loadFileAsString(), "first");
    EXPECT_EQ (trash.getChildFile ("files/Echo.2.qzp").loadFileAsString(), "second");
    EXPECT_EQ (trash.getChildFile ("files/Echo.4.qzp").loadFileAsString(), "third");

    for (const auto* name : { "Echo.qzp", "Echo.2.qzp", "Echo.4.qzp" })
        EXPECT_EQ (juce::URL::removeEscapeChars (readRecord (trash.getChildFile ("info").getChildFile (juce::String (name) + ".trashinfo"))["Path"]),
                   work.getChildFile ("Echo.qzp").getFullPathName()) << name;
}

TEST_F (Trash, AFailedMoveLeavesTheFileAndNoRecord)
{
    // Missing files and folders are refused outright.
    EXPECT_FALSE (vornel::platform::moveToTrash (work.getChildFile ("missing.qzp")));
    // Folders are refused, and the work folder must still exist afterwards.
    EXPECT_FALSE (vornel::platform::moveToTrash (work));
    EXPECT_TRUE (work.isDirectory());

    // A file in a folder that may not be changed cannot leave it.
    const auto locked = work.getChildFile ("locked");
    ASSERT_TRUE (locked.createDirectory());
    locked.getChildFile ("Keep.qzp").replaceWithText ("keep");

    // The test is skipped if the lock cannot be set, or if a probe file can still be created
    // despite it. It unlocks first so TearDown can delete the folder.
    if (! lockFolder (locked, true) || locked.getChildFile ("probe").create().wasOk())
    {
        lockFolder (locked, false);
        GTEST_SKIP() << "no way to lock a folder here";
    }

    const auto moved = vornel::platform::moveToTrash (locked.getChildFile ("Keep.qzp"));
    // The folder is unlocked right after the move so TearDown can still remove it whatever the
    // result.
    lockFolder (locked, false);
    EXPECT_FALSE (moved);

    EXPECT_EQ (locked.getChildFile ("Keep.qzp").loadFileAsString(), "keep");
    // A failed move must leave no record in info and nothing in files.
    EXPECT_EQ (trash.getChildFile ("info").getNumberOfChildFiles (juce::File::findFiles), 0);
    EXPECT_EQ (trash.getChildFile ("files").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}
