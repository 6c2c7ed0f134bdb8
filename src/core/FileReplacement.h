#pragma once
// Every file the program writes for the user (workbooks, bank files, settings, templates, a
// field's bytes) is written this one way, so that a failure never costs him the file he had:
//
// - the new content goes to a temporary file beside the target (the same folder, hence the same
//   file system, so that the last step is one rename), either through write() or, for a library
//   that writes a file by its name, into path();
// - commit() puts it on the disk (fsync), gives it its mode and renames it over the target; a
//   rename replaces the target in one step, so the old file is there until the new one is. Where
//   no file was there at open(), one that appeared since is not replaced (Place, EEXIST);
// - a temporary that was not committed is removed when the object goes: a failure leaves the
//   target as it was and nothing beside it.
//
// The mode (FileMode): by default a file replaced keeps its own; a new file gets the mode new
// files get (read and write for everyone less the umask), applied by the system as the temporary
// is created. A file that holds pay or bank data is its owner's alone (0600) when new, or always.
// The temporary is its owner's alone while it is written. No process-wide state is read or
// changed, so other threads may create files meanwhile.
//
// A target whose name is longer than the file system takes fails at open() (Create,
// ENAMETOOLONG), so that the user is told the cause (shell's systemErrorText of error()).
//
// The target is the file itself: a symbolic link is resolved by the caller (shell's
// fileToWrite), and the link stays.

#include <QByteArray>
#include <QString>

namespace q {

enum class FileMode
{
    Usual,        // a replaced file keeps its mode; a new one gets the mode new files get
    NewOwnerOnly, // a replaced file keeps its mode; a new one is its owner's alone (0600)
    OwnerOnly,    // the file is its owner's alone (0600), also where it replaces one
};

class FileReplacement
{
public:
    enum class Failure
    {
        None,
        Create, // no temporary file could be made in the target's folder
        Write,  // the content did not reach the disk
        Place,  // the complete file could not take the target's place
    };

    explicit FileReplacement(const QString& target, FileMode mode = FileMode::Usual);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Makes the temporary file beside the target. False (Create) when the folder takes none.
    bool open();
    // The temporary file's name, from open() until commit(). A library may write it by name,
    // even replace it, as long as the complete content is under this name when commit() runs.
    const QString& path() const { return temp_; }
    // Appends to the temporary file; false (Write) when not all of it was written.
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Flushes the temporary file to the disk, gives it its mode and renames it over the target.
    // False, with the target untouched and the temporary removed, on any failure.
    bool commit();

    Failure failure() const { return failure_; }
    // The system's error number (errno) of the failure.
    int error() const { return error_; }

private:
    bool fail(Failure f, int error);
    void discard();

    QString target_;
    FileMode access_;
    QString temp_;
    int fd_ = -1;
    unsigned mode_ = 0;
    bool replacing_ = false; // a file was at the target when open() ran
    Failure failure_ = Failure::None;
    int error_ = 0;
};

// Writes `bytes` as the whole new content of `target` through a FileReplacement. Returns 0, or
// the system's error number of the failure (the target then stays as it was).
int replaceFile(const QString& target, const QByteArray& bytes, FileMode mode = FileMode::Usual);

} // namespace q
