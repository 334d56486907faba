#pragma once
// Releases and renews the adapter's IP address through the IP helper, on
// the systems whose adapter library does not (before okWin2000, and unknown
// kinds). Created running by CNICAdapter::IPConfig; it does its work once
// and ends. It is never killed: a stop request skips what has not started.

#include "platform/WinTypes.h"
#include "vcl/AnsiString.h"
#include "vcl/Classes.h"

class ThreadIPAddr final : public TThread {
public:
    // nicDesc: a part of the adapter's description in the IP helper's list
    // (letter case ignored; the empty text matches no adapter). flags:
    // IPConfigFlags.
    ThreadIPAddr(const AnsiString& nicDesc, int flags);
    ~ThreadIPAddr() override;

    const AnsiString NicDesc;
    const int Flags;

    // Asks the thread to stop and waits up to boundMs for it; true when it
    // has ended.
    bool StopAndWait(DWORD boundMs = 1000);

    // The IP helper's index of the first adapter whose lower-case description
    // contains text (already in lower case); false when none does or the list
    // cannot be read.
    static bool GetAdapterIndex(const AnsiString& text, int* index);
    // Release and renewal of the adapter that text names.
    void DoIPConfig(const AnsiString& text, int flags);

protected:
    void Execute() override;
};
