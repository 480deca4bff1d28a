#pragma once

class QWidget;

// What the data exchange procedures need of the main window. The main window implements
// it; tests use a small fake.
class ExchangeHost
{
public:
    virtual ~ExchangeHost() = default;

    // The window that owns the messages (frmMain).
    virtual QWidget *messageOwner() = 0;
    // The live record total as the window shows it (kept in memory).
    virtual int liveTotal() const = 0;
    // Closes the shared record set and the live connection, so the file is not held.
    virtual void closeLiveConnection() = 0;
    // Opens the live connection again; false when the library does not open.
    virtual bool reopenLiveConnection() = 0;
    // After the library file was replaced in place (a restored backup): opens the live
    // connection anew, recounts the live total and refills what the window shows.
    virtual void reloadLibrary() = 0;
    // Ends the program through its close routine.
    virtual void quitProgram() = 0;

protected:
    ExchangeHost() = default;
    ExchangeHost(const ExchangeHost &) = default;
    ExchangeHost &operator=(const ExchangeHost &) = default;
};
