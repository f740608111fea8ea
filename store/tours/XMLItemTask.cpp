/*
 * Stores the three values as given, without checking their range.
 */
#include "XMLItemTask.h"

XMLItemTask::XMLItemTask(int id_, int beginTime_, int endTime_) : id(id_), beginTime(beginTime_), endTime(endTime_) {}

XMLItemTask::~XMLItemTask() = default;
