#pragma once

// The confirm action codes that OK of the message box runs, and the message styles,
// under the numbers the program has always used for them.
enum class ConfirmCode : int {
    None = -1, // an acknowledgement: OK only gives the window back
    Newdata = 0,
    Editdata = 1,
    DelData = 2,
    ReturnData = 3,
    SaveData = 4,
    CompactData = 5,
    OutToWord = 6,
    SaveCertain = 7,
    DelSure = 8,
    FileExport = 12,
    CopyToBoard = 13,
    CutText = 14,
    CopyText = 15,
    PasteText = 16,
    DelText = 17,
    OutPutCopy = 18,
    ClearAndOut = 19,
    UndoText = 20,
    Com1 = 21,
    FileIn = 22,
    PhraseDel = 23,
    DifferenceDel = 24,
    VocabularyDel = 25,
    DiscardChanges = 26, // throw an editor's unsaved changes away and run the command asked for
    AutoSound = 27,      // put the suggested transcription in place of the one typed
};

// Buttons and icon of a message: the sum of the button set (0 OK, 1 OK and Cancel) and
// the icon (4 information, 8 critical, 16 question, 32 exclamation), plus 1.
enum class MessageStyle : int {
    Plain = 1,
    PlainOkCancel = 2,
    Information = 5,
    InformationOkCancel = 6,
    Critical = 9,
    CriticalOkCancel = 10,
    Question = 17,
    QuestionOkCancel = 18,
    Exclamation = 33,
};

constexpr int codeNumber(ConfirmCode code)
{
    return static_cast<int>(code);
}
