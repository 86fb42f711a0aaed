#pragma once

// Shows the busy cursor for its lifetime. Nested objects are counted: the outermost sets the override
// cursor and the last to end restores it. GUI thread only.
class SXWaitCursor
{
public:
    SXWaitCursor();
    ~SXWaitCursor();

    SXWaitCursor(const SXWaitCursor&) = delete;
    SXWaitCursor& operator=(const SXWaitCursor&) = delete;

    // Number of live objects.
    static long count();

private:
    static long sm_count;
};
