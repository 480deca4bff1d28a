#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QIODevice>
#include <QString>

// A file written whole: the bytes go to a temporary file beside the target, and only once
// every write, the flush to the disk and the close succeeded does that file take the
// target's name. Any failure removes the temporary file and leaves an existing target
// byte for byte as it was; errorString() then gives the reason in Chinese ("磁盘已满").
// It is a device, so a writer that streams into a QIODevice (the PDF writer) goes
// through the same checks; nothing is reported written that did not reach the file.
class SafeFileWriter final : public QIODevice
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SafeFileWriter)

public:
    enum class Target {
        Replace, // an existing file is replaced in one step
        New,     // an existing file is never replaced
    };
    enum class Problem {
        None,
        Folder,     // the target folder does not exist
        Permission, // the folder takes no new file
        DiskFull,
        Exists, // Target::New and the name is taken
        Write,  // any other write, close or rename error
    };

    explicit SafeFileWriter(QString path, Target target = Target::Replace, QObject *parent = nullptr);
    // Without commit() the temporary file is thrown away.
    ~SafeFileWriter() override;

    QString path() const { return m_path; }
    Problem problem() const { return m_problem; }

    // Creates the temporary file; the device opens write-only or not at all.
    bool open(OpenMode mode) override;
    // Flushes the temporary file to the disk, closes it and renames it over the target.
    // False (and the target untouched) when any step, or any write before it, failed.
    bool commit();
    // Throws the temporary file away; the target stays as it was.
    void cancel();
    // Closing without commit() is a cancel.
    void close() override;
    bool isSequential() const override { return true; }

    // Writes the whole file in one go; *error (optional) gives the reason on failure.
    static bool writeFile(const QString &path, QByteArrayView bytes, QString *error = nullptr,
                          Target target = Target::Replace);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool fail(Problem problem, const QString &reason);
    bool failWrite(qint64 pending);
    void discard();

    QString m_path;
    QString m_finalPath; // the file a symbolic link at m_path points to, else m_path
    Target m_target;
    QFile m_file; // the temporary file
    Problem m_problem = Problem::None;
};
