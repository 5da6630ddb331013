// What a build tells of its support set: how many attributes it kept, and which.
#pragma once

#include <functional>
#include <string>

#include "BuildControl.h"
#include "LearningParameters.h"
#include "SupportSet.h"
#include "TrainingTable.h"

// "Support set: 7 of 22283 attributes kept, telling each positive training observation from
// each negative one 3 times: A, B, ...", with a sentence on the pairs it could not tell apart
// so often.
std::string supportSetNote(const SupportSet& support, const TrainingTable& table,
                           std::int32_t cover);

// The control with a supportChosen that also hands the note on the table's support set to
// `note` (when there is one), after the control's own.
BuildControl notingSupport(const BuildControl& control, const TrainingTable& table,
                           std::int32_t supportCover,
                           const std::function<void(const std::string&)>& note);
