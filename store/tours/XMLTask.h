#pragma once
// One task of a tour plan: a layout of up to 64 windows that stays for `time` seconds.

class XMLWindow;

class XMLTask
{
public:
    static constexpr int kMaxWindows = 64;
    static constexpr int kNameSize = 64;   // 63 bytes of UTF-8 and the terminating zero

    XMLTask(unsigned id, const char* name, int windows, int time);
    virtual ~XMLTask();
    XMLTask(const XMLTask&) = delete;
    XMLTask& operator=(const XMLTask&) = delete;

    unsigned GetId() const { return id; }
    // Copies the name, cut at a character boundary to fit the field.
    void SetName(const char* text);

    XMLWindow* GetWindow(int slot) const;
    int SetWindowCount(int count);
    // Takes the window into the slot of its number; a number outside the slots gives -1 and the
    // caller keeps the window.
    int SetWindow(XMLWindow* window);
    void ClearWindows();
    void SwapWindows(int a, int b);
    int CopyFrom(const XMLTask* source);
    XMLTask* Clone() const;

    char name[kNameSize];
    int time;
    int windows;   // 1 to 64 for tasks made here; a file may carry other values
    unsigned id;

private:
    void ReleaseSlot(int slot);

    XMLWindow* m_slots[kMaxWindows];
};
