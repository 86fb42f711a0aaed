#pragma once

#include "OrvUnstructGrid/Progress.h"

#include <QString>

#include <cstddef>

// Progress sink of the application's long operations: a range, the last reported value and the text of
// the running operation. Subclasses show it in onUpdateProgress(). Nothing can be cancelled.
class SXProgress : public orv::ug::Progress
{
public:
    SXProgress(std::size_t minimum, std::size_t maximum, const QString& message);
    // Calls SXProgress::stopProgress().
    ~SXProgress() override;

    // Reports percent as the value (not clamped to the range).
    void update(int percent) override;
    // Always false.
    bool aborted() override;
    // Starts an operation: the range and the text, then the minimum reported as the value.
    virtual void startProgress(const QString& message, std::size_t minimum, std::size_t maximum);
    // Ends the operation: the value goes back to the minimum.
    virtual void stopProgress();

    // Sets the range and the text; the value becomes the minimum. Reports nothing.
    void initialize(const QString& message, std::size_t minimum, std::size_t maximum);
    // Stores the value and reports it; stores false in aborted when it is given.
    void updateProgress(std::size_t value, bool* aborted);

    std::size_t minimum() const;
    std::size_t maximum() const;
    std::size_t value() const;
    QString message() const;

protected:
    // Shows the value and the text.
    virtual void onUpdateProgress() = 0;

private:
    std::size_t m_minimum = 0;
    std::size_t m_maximum = 0;
    std::size_t m_value = 0;
    QString m_message;
};

// Shows one operation on a progress sink for its lifetime: starts it with the text and the range 0 to 100
// and stops it on every way out of the scope, an exception included. A null sink shows nothing.
class SXProgressScope
{
public:
    SXProgressScope(SXProgress* progress, const QString& message);
    ~SXProgressScope();

    SXProgressScope(const SXProgressScope&) = delete;
    SXProgressScope& operator=(const SXProgressScope&) = delete;

    // True while a scope lives: an operation is under way, and what it shows may be half done.
    static bool operationUnderWay();

private:
    SXProgress* m_progress;
    static int s_operations;
};
