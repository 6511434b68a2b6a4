#pragma once

// Which thread is running, answered without a lock: the framework's own message-thread query
// takes a mutex, which the audio thread must never do. The message thread's id is noted
// whenever code that knows it runs there passes by (construction on it, the change relay's
// timer, the editor); until then every thread counts as another thread.
namespace ThreadRoles
{
// Call on the message thread only.
void noteMessageThread() noexcept;

// Notes the current thread when the framework says it is the message thread (takes the
// framework's lock: never on the audio thread).
void noteIfMessageThread();

bool isMessageThread() noexcept;
} // namespace ThreadRoles
