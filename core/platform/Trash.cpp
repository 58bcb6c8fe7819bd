/*
 * Moves files into the freedesktop.org home trash on Linux and BSD, and through JUCE elsewhere.
 * moveToTrash creates the trash, files and info folders with mode 0700 when missing, then claims a
 * free name by creating its .trashinfo record exclusively. It then writes the record and moves the
 * file. When either step fails, the record is deleted and the file stays where it was.
 * percentEncodePath produces the record's Path line.
 */
#include "platform/Trash.h"

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace vornel::platform
{
juce::String percentEncodePath (const juce::String& path)
{
    static const char* hexDigits = "0123456789ABCDEF";
    juce::String encoded;

    // Works on UTF-8 bytes, so a character outside ASCII yields one %XX per byte and a space
    // becomes "%20".
    for (auto* p = path.toRawUTF8(); *p != 0; ++p)
    {
        const auto c = (unsigned char) *p;

        const auto plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                        || c == '-' || c == '_' || c == '.' || c == '~' || c == '/';

        if (plain)
            encoded += (char) c;
        else
            encoded << '%' << hexDigits[c >> 4] << hexDigits[c & 15];
    }

    return encoded;
}

juce::File getHomeTrashFolder()
{
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});

    // The standard ignores a relative XDG_DATA_HOME.
    if (juce::File::isAbsolutePath (dataHome))
        return juce::File (dataHome).getChildFile ("Trash");

    // Used when XDG_DATA_HOME is unset, empty or relative.
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Trash");
}

#if JUCE_LINUX || JUCE_BSD
namespace
{
    bool makePrivateFolder (const juce::File& folder)
    {
        // An existing folder is accepted whatever its permissions.
        if (folder.isDirectory())
            return true;

        // createDirectory also makes every missing ancestor.
        if (! folder.getParentDirectory().createDirectory())
            return false;

        // When mkdir fails because another process created the folder meanwhile, isDirectory still
        // accepts it.
        return ::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0 || folder.isDirectory();
    }

    // Claims a name by creating its record exclusively, so two deletions never share one.
    // Returns the open descriptor, or -1 when no name could be claimed.
    int claimName (const juce::File& filesFolder, const juce::File& infoFolder, const juce::File& file, juce::File& target, juce::File& info)
    {
        const auto stem = file.getFileNameWithoutExtension();
        const auto extension = file.getFileExtension();

        for (int n = 1; n < 10000; ++n)
        {
            // For "take.wav" the names tried are "take.wav", then "take.2.wav", "take.3.wav" and
            // so on up to 9999.
            const auto name = n == 1 ? file.getFileName() : stem + "." + juce::String (n) + extension;
            target = filesFolder.getChildFile (name);
            info = infoFolder.getChildFile (name + ".trashinfo");

            // isSymbolicLink catches a dangling link, which exists() reports as absent.
            if (target.exists() || target.isSymbolicLink())
                continue;

            // O_EXCL makes the create fail when the record already exists, so two processes never
            // claim the same name.
            const auto fd = ::open (info.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);

            if (fd >= 0)
                return fd;

            // An error other than a taken name ends the search instead of trying further names.
            if (errno != EEXIST)
                return -1;
        }

        return -1;
    }

    bool writeAll (int fd, const juce::String& text)
    {
        const auto* data = text.toRawUTF8();
        auto remaining = text.getNumBytesAsUTF8();

        while (remaining > 0)
        {
            // write may store fewer bytes than asked; the loop resumes after them, and zero or an
            // error fails.
            const auto written = ::write (fd, data, remaining);

            if (written <= 0)
                return false;

            data += written;
            remaining -= (size_t) written;
        }

        return true;
    }
}

bool moveToTrash (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

    const auto trash = getHomeTrashFolder();
    const auto filesFolder = trash.getChildFile ("files");
    const auto infoFolder = trash.getChildFile ("info");

    if (! (makePrivateFolder (trash) && makePrivateFolder (filesFolder) && makePrivateFolder (infoFolder)))
        return false;

    juce::File target, info;
    const auto fd = claimName (filesFolder, infoFolder, file, target, info);

    if (fd < 0)
        return false;

    const auto record = juce::String ("[Trash Info]\n")
                      + "Path=" + percentEncodePath (file.getFullPathName()) + "\n"
                      + "DeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") + "\n";

    const auto recordWritten = writeAll (fd, record);
    ::close (fd);

    // The record comes first, so a file in the trash always has one; it goes again when the
    // file stays. moveFileTo copies and deletes when the trash lies on another file system.
    if (recordWritten && file.moveFileTo (target))
        return true;

    // Deleting the record frees the name for a later deletion.
    info.deleteFile();
    return false;
}
#else
bool moveToTrash (const juce::File& file)
{
    // Delegates to JUCE's own move to the system trash.
    return file.existsAsFile() && file.moveToTrash();
}
#endif
} // namespace vornel::platform
