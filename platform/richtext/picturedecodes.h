#pragma once

#include "platform/richtext/rtfpicture.h"

#include <memory>
#include <vector>

namespace richtext {

// The pictures of one document, decoded on worker threads, several at once. What the decodes under way may
// take is counted before they start, for every document being read, and held within the document budget;
// a decode that takes more than its pixels (see DecodePlan) runs with no other. The calling thread waits,
// its windows painting when it is the application's.
class PictureDecodes
{
public:
    PictureDecodes();
    ~PictureDecodes();
    PictureDecodes(const PictureDecodes &) = delete;
    PictureDecodes &operator=(const PictureDecodes &) = delete;

    void add(QByteArray data, const PictureProperties &properties, const MetafileRenderer &metafileRenderer);
    // Decodes what was added, within timeMs; the decodes still under way then are abandoned and those not
    // started are not.
    void run(int timeMs);
    // The pictures in the order added, once run: each decoded, or with the reason it is not.
    DecodedPicture take(size_t index);
    size_t size() const { return m_jobs.size(); }

    struct Job;

private:
    std::vector<std::shared_ptr<Job>> m_jobs;
    int m_timeMs = 0;
};

} // namespace richtext
