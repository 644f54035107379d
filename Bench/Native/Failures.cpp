/*
 * Turns exceptions into message text, where the empty text means success. RunGuarded() builds on
 * that to mark a benchmark as skipped; exceptions of other types pass through.
 */
#include "Failures.h"

#include <exception>

#include <Ambrel/DotNetSupport.h>

namespace AmbrelBench {

std::string FailureOf(const std::function<void()>& action)
{
    try {
        action();
        return {};
    } catch (Kovra::CException* exception) {
        // The managed failure's own message, without the stack that its full text carries.
        const auto* managed = dynamic_cast<const Ambrel::CDotNetException*>(exception);
        // The text is copied before Delete(), since the exception must not be read afterwards.
        std::string text = (managed != nullptr ? managed->PlainMessage() : exception->MessageText()).ToUtf8();
        exception->Delete();
        // A substitute is needed because an empty text would read as success.
        return text.empty() ? "an exception without a message" : text;
    } catch (const std::exception& exception) {
        return exception.what();
    }
}

void RunGuarded(benchmark::State& state, const std::function<void()>& body)
{
    const std::string failure = FailureOf(body);
    if (!failure.empty())
        state.SkipWithError(failure.c_str());
}

} // namespace AmbrelBench
