#pragma once

// A small HTTP server for the notifications tests. It listens on 127.0.0.1 only, on a
// port the system picks, and answers every request with one configured reply, so
// the tests never send anything beyond the loopback interface.

#include <juce_core/juce_core.h>

#include <atomic>

#include <sys/socket.h>

namespace quillet::test
{
class LoopbackNewsServer : private juce::Thread
{
public:
    struct Reply
    {
        juce::String body;
        int delayMs = 0;        // wait this long before answering (stopping the server cuts it short)
        bool breakOff = false;  // announce twice the body's length, then hang up after the body
    };

    explicit LoopbackNewsServer (Reply replyToSend)
        : juce::Thread ("loopback news server"), reply (std::move (replyToSend))
    {
        if (listener.createListener (0, "127.0.0.1"))
            startThread();
    }

    ~LoopbackNewsServer() override
    {
        stopThread (5000);
        listener.close();
    }

    bool isListening() const { return isThreadRunning(); }

    /** The endpoint a service should be given; "Quillet.qzn" is appended to it. */
    juce::String getEndpoint() const { return "http://127.0.0.1:" + juce::String (listener.getBoundPort()) + "/news/"; }

    int getRequestCount() const { return requests.load(); }

    juce::String getLastRequestLine() const
    {
        const juce::ScopedLock sl (requestLineLock);
        return lastRequestLine;
    }

    /** Waits until at least one request has arrived in full. */
    bool waitForRequest (int timeoutMs) const
    {
        for (auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs; requests.load() == 0;)
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            juce::Thread::sleep (5);
        }

        return true;
    }

    /** A loopback port on which nothing listens: connections to it are refused. */
    static int findClosedPort()
    {
        juce::StreamingSocket probe;
        probe.createListener (0, "127.0.0.1");
        const auto port = probe.getBoundPort();
        probe.close();
        return port;
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            if (listener.waitUntilReady (true, 20) != 1)
                continue;

            if (std::unique_ptr<juce::StreamingSocket> client { listener.waitForNextConnection() })
                serve (*client);
        }
    }

    void serve (juce::StreamingSocket& client)
    {
        juce::String head;

        if (! readRequest (client, head))
            return;

        {
            const juce::ScopedLock sl (requestLineLock);
            lastRequestLine = head.upToFirstOccurrenceOf ("\r\n", false, false);
        }

        ++requests;

        for (auto end = juce::Time::getMillisecondCounter() + (juce::uint32) reply.delayMs;
             juce::Time::getMillisecondCounter() < end && ! threadShouldExit();)
            juce::Thread::sleep (5);

        if (threadShouldExit())
            return;

        const auto body = reply.body.toStdString();
        const auto announced = reply.breakOff ? 2 * body.size() + 1 : body.size();
        const auto answer = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string (announced)
                          + "\r\nConnection: close\r\n\r\n" + body;

        for (size_t sent = 0; sent < answer.size() && ! threadShouldExit();)
        {
            // MSG_NOSIGNAL: a client that hangs up early must not end the test with SIGPIPE.
            const auto n = ::send (client.getRawSocketHandle(), answer.data() + sent,
                                   std::min<size_t> (answer.size() - sent, 65536), MSG_NOSIGNAL);

            if (n <= 0)
                break;

            sent += (size_t) n;
        }
    }

    bool readRequest (juce::StreamingSocket& client, juce::String& head)
    {
        std::string data;
        char buffer[2048];

        for (auto end = juce::Time::getMillisecondCounter() + 3000; juce::Time::getMillisecondCounter() < end;)
        {
            if (threadShouldExit())
                return false;

            if (client.waitUntilReady (true, 20) != 1)
                continue;

            const auto n = client.read (buffer, (int) sizeof (buffer), false);

            if (n <= 0)
                return false;

            data.append (buffer, (size_t) n);
            const auto headEnd = data.find ("\r\n\r\n");

            if (headEnd == std::string::npos)
                continue;

            head = juce::String (data.substr (0, headEnd));
            const auto length = head.fromFirstOccurrenceOf ("Content-Length:", false, true).getIntValue();

            if ((int) (data.size() - headEnd - 4) >= length)
                return true;
        }

        return false;
    }

    const Reply reply;
    juce::StreamingSocket listener;
    std::atomic<int> requests { 0 };
    juce::CriticalSection requestLineLock;
    juce::String lastRequestLine;
};
} // namespace quillet::test
