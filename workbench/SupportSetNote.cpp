/*
 * Builds the sentence a build reports on its support set, and wraps a BuildControl so that this
 * sentence reaches a caller's note callback whenever a support set is chosen. notingSupport
 * computes the cover once, from the table's rows and columns, and supportSetNote uses it in the
 * sentence.
 */
#include "SupportSetNote.h"

#include "NumberText.h"

std::string supportSetNote(const SupportSet& support, const TrainingTable& table,
                           std::int32_t cover) {
  const std::vector<std::string> names = attributeNames(table.attributeLine());
  std::string text =
      "Support set: " + integerText(static_cast<std::int64_t>(support.attributes.size())) + " of " +
      integerText(static_cast<std::int64_t>(table.columns())) +
      " attributes kept, telling each positive training observation from each "
      "negative one " +
      (cover == 1 ? std::string("once") : integerText(cover) + " times");
  for (std::size_t i = 0; i < support.attributes.size(); ++i) {
    const std::size_t k = support.attributes[i];
    // An attribute index past the table's names is shown by its 1-based number instead; for
    // example, k = 4 gives "5".
    text += (i == 0 ? ": " : ", ") +
            (k < names.size() ? names[k] : integerText(static_cast<std::int64_t>(k + 1)));
  }
  if (support.pairsShort > 0) {
    text += ". " + integerText(support.pairsShort) + " of " + integerText(support.pairs) +
            " positive-negative pairs are told apart fewer times: no further attribute tells "
            "them apart";
  }
  return text;
}

BuildControl notingSupport(const BuildControl& control, const TrainingTable& table,
                           std::int32_t supportCover,
                           const std::function<void(const std::string&)>& note) {
  BuildControl noting = control;
  const std::int32_t cover = supportCoverFor(supportCover, table.rows(), table.columns());
  // The lambda holds table by reference, so the table must outlive the returned control. The
  // control's own supportChosen runs before the note.
  noting.supportChosen = [own = control.supportChosen, &table, cover,
                          note](const SupportSet& support) {
    if (own) own(support);
    if (note) note(supportSetNote(support, table, cover));
  };
  return noting;
}
