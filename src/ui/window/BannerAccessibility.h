#pragma once

// Banners read as notifications to assistive technology, with their title as name and their explanation as
// description. Called by each banner's constructor; installs the factory once.
namespace BannerAccessibility {

void install();

} // namespace BannerAccessibility
