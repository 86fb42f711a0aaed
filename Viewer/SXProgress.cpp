/*
 * Keeps the state of one progress display and counts the operations running. A scope starts and
 * stops its sink, and reports reach the subclass through updateProgress.
 */
#include "SXProgress.h"

// Uses initialize(), which reports nothing: the pure virtual onUpdateProgress() must not be called
// during construction.
SXProgress::SXProgress(std::size_t minimum, std::size_t maximum, const QString& message)
{
    initialize(message, minimum, maximum);
}

SXProgress::~SXProgress()
{
    // The subclass part is already gone here, so its override of stopProgress() cannot run.
    SXProgress::stopProgress();
}

void SXProgress::initialize(const QString& message, std::size_t minimum, std::size_t maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_value = minimum;
    m_message = message;
}

void SXProgress::updateProgress(std::size_t value, bool* aborted)
{
    // Stored first, so that onUpdateProgress() can read it through value().
    m_value = value;
    onUpdateProgress();
    if (aborted) *aborted = false;
}

void SXProgress::update(int percent)
{
    // A negative report cannot be a size: it counts as no progress.
    updateProgress(percent < 0 ? 0 : static_cast<std::size_t>(percent), nullptr);
}

bool SXProgress::aborted()
{
    return false;
}

void SXProgress::startProgress(const QString& message, std::size_t minimum, std::size_t maximum)
{
    initialize(message, minimum, maximum);
    updateProgress(minimum, nullptr);
}

void SXProgress::stopProgress()
{
    m_value = m_minimum;
}

std::size_t SXProgress::minimum() const { return m_minimum; }
std::size_t SXProgress::maximum() const { return m_maximum; }
std::size_t SXProgress::value() const { return m_value; }
QString SXProgress::message() const { return m_message; }

int SXProgressScope::s_operations = 0;

SXProgressScope::SXProgressScope(SXProgress* progress, const QString& message) : m_progress(progress)
{
    ++s_operations;
    if (m_progress) m_progress->startProgress(message, 0, 100);
}

SXProgressScope::~SXProgressScope()
{
    // The sink stops while the operation still counts. With two nested scopes the count then falls
    // from 2 to 1, and operationUnderWay() stays true.
    if (m_progress) m_progress->stopProgress();
    --s_operations;
}

bool SXProgressScope::operationUnderWay()
{
    return s_operations > 0;
}
