/*
 * Fills the localized pattern for one copy in the conflict dialog with its write time, its age
 * relative to the other copy and its size. Both copies come from the static state of the confirm
 * scene's handler; if the wanted one is absent, a "not available" text is returned instead.
 */
#include "persistence/filesystem/icloud_content_with_tail_text.h"

#include <cstdio>
#include <ctime>

#include "core/localisation/localizer.h"
#include "utils/string_helper.h"

namespace Vt::FileSystem {
namespace {

// The search resumes behind the inserted value, so a value containing the token cannot cause an
// endless loop.
std::string replaceAll(std::string text, const std::string& token, const std::string& value) {
  for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
    text.replace(at, token.size(), value);
  return text;
}

}  // namespace

std::string iCloud_ContentWithTailText::localTimeText(std::int64_t utcTicks) {
  // 10,000,000 ticks make one second: 25,000,000 ticks past kUnixEpochTicks give 2, as the
  // division drops the fraction.
  const std::time_t t = static_cast<std::time_t>((utcTicks - Tail::kUnixEpochTicks) / 10'000'000);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[48];
  // tm_year counts from 1900 and tm_mon from 0; the hour is printed without a leading zero.
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                tm.tm_min, tm.tm_sec);
  return buf;
}

std::string iCloud_ContentWithTailText::getText() {
  const ContentWithTail* copy = contentType == CloudCopy::Cloud ? iCloudDialogEventHandler_ConfirmScene::cloudFile()
                                                                : iCloudDialogEventHandler_ConfirmScene::localFile();
  if (!copy) return Essentials::Localizer::text("LC_CLOUD_CONFLICT_NOT_AVAILABLE");
  std::string text = Essentials::StringHelper::unescape(Essentials::Localizer::text(key));
  const std::string unknown = Essentials::Localizer::text("LC_CLOUD_CONFLICT_UNKNOWN");
  const bool newer = iCloudDialogEventHandler_ConfirmScene::isNewer(contentType);
  text = replaceAll(text, "{0}", copy->tail ? localTimeText(copy->tail->timestampTicks) : unknown);
  const ContentWithTail* other = contentType == CloudCopy::Cloud ? iCloudDialogEventHandler_ConfirmScene::localFile()
                                                                 : iCloudDialogEventHandler_ConfirmScene::cloudFile();
  // Against a copy without a write time, neither is newer or older.
  text = replaceAll(text, "{1}",
                    !copy->tail || !other || !other->tail ? unknown
                                : Essentials::Localizer::text(newer ? "LC_CLOUD_CONFLICT_NEWER" : "LC_CLOUD_CONFLICT_OLDER"));
  return replaceAll(text, "{2}", std::to_string(copy->content.size()));
}

}  // namespace Vt::FileSystem
