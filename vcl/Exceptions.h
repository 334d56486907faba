/*
 * Gives errors a message and a class name that can be read through a reference to the base class.
 * The root keeps the text and hands it out both as AnsiString and through what(), and the macro
 * stamps out the derived classes, which add nothing but their own name. Stream errors form a
 * branch of their own, so a handler for EStreamError also catches open, create, read and write
 * failures.
 */
#pragma once
// The class library's exception hierarchy. Every error inside the program is
// one of these; handlers catch Exception and log its Message.

#include "vcl/AnsiString.h"

#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(const AnsiString& message) : message_(message) {}
    const AnsiString& Message() const { return message_; }
    // The pointer leads into message_ and is good no longer than the exception object; copy the
    // text to keep it past the handler.
    const char* what() const noexcept override { return message_.c_str(); }
    virtual const char* ClassName() const { return "Exception"; }

private:
    AnsiString message_;
};

// Inheriting the constructors lets each class be built from a message alone, and #Name makes
// EReadError report "EReadError".
#define TORVANE_DECLARE_EXCEPTION(Name, Base)                                                      \
    class Name : public Base {                                                                     \
    public:                                                                                        \
        using Base::Base;                                                                          \
        const char* ClassName() const override { return #Name; }                                   \
    }

TORVANE_DECLARE_EXCEPTION(EConvertError, Exception);
TORVANE_DECLARE_EXCEPTION(EListError, Exception);
TORVANE_DECLARE_EXCEPTION(EStringListError, Exception);
TORVANE_DECLARE_EXCEPTION(EInvalidOperation, Exception);
TORVANE_DECLARE_EXCEPTION(EInvalidPointer, Exception);
TORVANE_DECLARE_EXCEPTION(EOutOfResources, Exception);
TORVANE_DECLARE_EXCEPTION(EThread, Exception);
TORVANE_DECLARE_EXCEPTION(EAbort, Exception);
TORVANE_DECLARE_EXCEPTION(EInOutError, Exception);
TORVANE_DECLARE_EXCEPTION(EStreamError, Exception);
// Must stay below EStreamError, since a base class has to be complete here.
TORVANE_DECLARE_EXCEPTION(EFOpenError, EStreamError);
TORVANE_DECLARE_EXCEPTION(EFCreateError, EStreamError);
TORVANE_DECLARE_EXCEPTION(EWriteError, EStreamError);
TORVANE_DECLARE_EXCEPTION(EReadError, EStreamError);
TORVANE_DECLARE_EXCEPTION(EIniFileException, Exception);
TORVANE_DECLARE_EXCEPTION(EInvalidGraphic, Exception);
TORVANE_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception);
TORVANE_DECLARE_EXCEPTION(EOSError, Exception);
TORVANE_DECLARE_EXCEPTION(ERangeError, Exception);
